// The account and the pay months in the holdings file: a table that never held them is
// written as it always was, ten fields a line; one that holds them, twelve, with their
// captions in the header.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid_test_util.h"
#include "holdings/column_captions.h"
#include "holdings/comma_text.h"
#include "holdings/dividend_calc.h"
#include "holdings/holdings_file.h"
#include "tests/file_bytes.h"

namespace holdings {
namespace {

const QByteArray kMark("\xEF\xBB\xBF");

// The lines of a saved file, without the mark and the CR LF breaks.
QStringList linesOf(const QByteArray& bytes) {
    EXPECT_TRUE(bytes.startsWith(kMark));
    QStringList lines = QString::fromUtf8(bytes.mid(kMark.size())).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString());
    return lines;
}

class AddedColumnsFile : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath(QStringLiteral("Kabuledger.csv")); }
    QTemporaryDir dir_;
};

// A file of ten fields, as the program wrote it before a calculation, comes back from a
// load, a calculation and a save in exactly the bytes that a table of ten columns gives.
TEST_F(AddedColumnsFile, ATenFieldFileIsSavedAfterACalculationByteForByte) {
    writeBytes(path(), kMark + QStringLiteral(",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,"
                                              "利回り,割合%,\r\n"
                                              "1,1001,架空自動車,100,\"2,000\",50,,,,memo\r\n"
                                              "2,1002,架空電機,300,800,12.5,,,,\r\n")
                                   .toUtf8());
    HoldingsGrid grid;
    LoadGridFromCsv(grid, path());
    EXPECT_EQ(calculateDividends(grid, {u'.', u','}), QStringLiteral("合計配当金額 = 8,750"));
    SaveGridToCsv(grid, path());
    EXPECT_EQ(readBytes(path()),
              kMark + QStringLiteral("\" \",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,"
                                     "利回り,割合%,\" \"\r\n"
                                     "1,1001,架空自動車,100,\"2,000\",50,5000,2.50,57.1,memo\r\n"
                                     "2,1002,架空電機,300,800,12.5,3750,1.56,42.9,\" \"\r\n")
                          .toUtf8());
}

// Any text in the account or the pay months of a row of the table gives every line twelve
// fields and names the two columns in the header; the header, hidden rows and an empty
// text do not.
TEST_F(AddedColumnsFile, TextInAnAddedColumnGivesEveryLineTwelveFields) {
    const QString header10 =
        QStringLiteral(",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,");
    const QString header12 = header10 + QStringLiteral(",口座,入金月");
    struct Case {
        const char* what;
        std::function<void(HoldingsGrid&)> change;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"nothing", [](HoldingsGrid&) {}, {header10, "1,1001,,,,,,,,", ",,,,,,,,,"}},
        {"an account",
         [](HoldingsGrid& g) { g.setCells(kColAccount, 1, QStringLiteral("特定")); },
         {header12, QStringLiteral("1,1001,,,,,,,,,特定,"), ",,,,,,,,,,,"}},
        {"pay months in the last row",
         [](HoldingsGrid& g) { g.setCells(kColPayMonths, 2, QStringLiteral("6・12")); },
         {header12, "1,1001,,,,,,,,,,", QStringLiteral(",,,,,,,,,,,6・12")}},
        {"a single blank",
         [](HoldingsGrid& g) { g.setCells(kColAccount, 2, QStringLiteral(" ")); },
         {header12, "1,1001,,,,,,,,,,", ",,,,,,,,,,\" \","}},
        {"the header's own captions",
         [](HoldingsGrid& g) {
             g.setCells(kColAccount, 0, QStringLiteral("Konto"));
             g.setCells(kColPayMonths, 1, QStringLiteral("3"));
         },
         {header10 + QStringLiteral(",Konto,入金月"), "1,1001,,,,,,,,,,3", ",,,,,,,,,,,"}},
        {"text in the header alone",
         [](HoldingsGrid& g) { g.setCells(kColAccount, 0, QStringLiteral("口座")); },
         {header10, "1,1001,,,,,,,,", ",,,,,,,,,"}},
        {"text in a hidden row alone",
         [](HoldingsGrid& g) { g.setCells(kColAccount, 3, QStringLiteral("NISA")); },
         {header10, "1,1001,,,,,,,,", ",,,,,,,,,"}},
        {"text written and taken out again",
         [](HoldingsGrid& g) {
             g.setCells(kColPayMonths, 1, QStringLiteral("6"));
             EXPECT_EQ(g.fileFieldCount(), kGridColumnCount);
             g.setCells(kColPayMonths, 1, QString());
         },
         {header10, "1,1001,,,,,,,,", ",,,,,,,,,"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HoldingsGrid grid;
        writeColumnCaptions(grid);
        grid.setRowCount(3);
        grid.setCells(kColNumber, 1, QStringLiteral("1"));
        grid.setCells(kColCode, 1, QStringLiteral("1001"));
        c.change(grid);
        SaveGridToCsv(grid, path());
        EXPECT_EQ(linesOf(readBytes(path())), c.lines);
        QStringList shown;
        for (int r = 0; r < grid.RowCount(); ++r)
            shown << grid.rowCommaText(r);
        EXPECT_EQ(shown, c.lines);
    }
}

// A table of one row has no header: that row's account counts, and no caption is added.
TEST_F(AddedColumnsFile, TheOneRowOfATableWithoutAHeaderCounts) {
    HoldingsGrid grid;
    grid.setRowCount(1);
    ASSERT_EQ(grid.FixedRows(), 0);
    grid.setCells(kColAccount, 0, QStringLiteral("一般"));
    SaveGridToCsv(grid, path());
    EXPECT_EQ(linesOf(readBytes(path())), QStringList{QStringLiteral(",,,,,,,,,,一般,")});
}

// A file of twelve fields loads its account and pay months, keeps them through an edit
// and a save, and its lines still give a reader of ten fields the ten columns it knows.
TEST_F(AddedColumnsFile, ATwelveFieldFileIsLoadedEditedSavedAndReadByTheTenFieldRule) {
    writeBytes(path(),
               kMark + QStringLiteral(",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,"
                                      "割合%,,口座,入金月\r\n"
                                      "1,1001,架空自動車,100,2000,50,5000,2.50,57.1,memo,NISA,"
                                      "\"6, 12\"\r\n"
                                      "2,1002,\"架空 電機\",300,800,12.5,3750,1.56,42.9,,特定,3・9,"
                                      "dropped\r\n")
                           .toUtf8());
    HoldingsGrid grid;
    LoadGridFromCsv(grid, path());
    EXPECT_EQ(grid.Cells(kColAccount, 1), "NISA");
    EXPECT_EQ(grid.Cells(kColPayMonths, 1), "6, 12");
    EXPECT_EQ(grid.Cells(kColPayMonths, 2), "3・9");
    grid.setCells(kColPayMonths, 2, QStringLiteral("3月、9月"));
    SaveGridToCsv(grid, path());

    const QStringList lines = linesOf(readBytes(path()));
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("\" \",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,"
                                        "利回り,割合%,\" \",口座,入金月"),
                         QStringLiteral("1,1001,架空自動車,100,2000,50,5000,2.50,57.1,memo,NISA,"
                                        "\"6, 12\""),
                         QStringLiteral("2,1002,\"架空 電機\",300,800,12.5,3750,1.56,42.9,\" \","
                                        "特定,3月、9月")}));
    // A reader that keeps ten fields a line and drops the rest.
    ASSERT_EQ(lines.size(), grid.RowCount());
    for (int r = 0; r < grid.RowCount(); ++r) {
        const QStringList ten = parseCommaText(lines[r]).mid(0, kBasicFieldCount);
        QStringList expected;
        for (int c = 0; c < kBasicFieldCount; ++c)
            expected << grid.Cells(GridColumn(c), r).toString();
        EXPECT_EQ(ten, expected) << "line " << r;
    }
}

// A file written row by row through an encoder whose rows decide its width is the file
// that saving the table of those rows gives: ten fields until a row holds an account or
// pay months, as late as the last row, then twelve, the header naming the columns only
// where it is a fixed row; the same for rows handed over as lines made elsewhere.
TEST_F(AddedColumnsFile, AnEncoderWhoseRowsDecideItsWidthWritesWhatTheTableSaves) {
    constexpr int kRows = 5;
    GridRow header;
    writeColumnCaptions(header);
    header[kColFree] = QStringLiteral("my, notes");
    for (const int added : {0, 1, 3, kRows}) {  // the first row with text there; 0: none
        for (const bool headerFixed : {true, false}) {
            for (const bool asLines : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "added at " << added << (headerFixed ? ", fixed" : "")
                             << (asLines ? ", as lines" : ""));
                std::vector<GridRow> rows(kRows);
                for (int r = 0; r < kRows; ++r) {
                    rows[r][kColNumber] = QString::number(r + 1);
                    rows[r][kColCode] = QStringLiteral("10%1").arg(r);
                    rows[r][kColName] = QStringLiteral("架空 %1").arg(r);
                }
                if (added > 0) {
                    rows[added - 1][kColAccount] = QStringLiteral("NISA");
                    rows[kRows - 1][kColPayMonths] = QStringLiteral("6,12");
                }
                HoldingsGrid grid;
                grid.setRowCount(headerFixed ? kRows + 1 : 1);
                grid.setRowCount(kRows + 1);
                ASSERT_EQ(grid.FixedRows(), headerFixed ? 1 : 0);
                for (GridColumn col : kGridColumns) {
                    grid.setCells(col, 0, header[col]);
                    for (int r = 0; r < kRows; ++r)
                        grid.setCells(col, r + 1, rows[r][col]);
                }
                SaveGridToCsv(grid, path());

                QByteArray written;
                Utf8HoldingsEncoder encoder([&written](QByteArrayView piece) { written += piece; },
                                            header, headerFixed, true);
                Utf8Cells cells;
                for (const GridRow& row : rows) {
                    cells.assign(row);
                    if (!asLines) {
                        encoder.appendRow(cells);
                        continue;
                    }
                    std::string line;
                    Utf8HoldingsEncoder::appendLine(cells, line, encoder.lineFields());
                    encoder.appendLines(line, cells.holdsAddedColumns());
                }
                encoder.finish();
                EXPECT_EQ(linesOf(written), linesOf(readBytes(path())));
            }
        }
    }
}

// Rows promised to hold no account or pay months are written with ten fields as they
// come; lines held back that break the promise are no file to write.
TEST_F(AddedColumnsFile, AnEncoderTakesTheCallersWordOnTheWidth) {
    GridRow header;
    writeColumnCaptions(header);
    GridRow row;
    row[kColCode] = QStringLiteral("1001");
    Utf8Cells cells;
    cells.assign(row);

    QByteArray written;
    Utf8HoldingsEncoder tenFields([&written](QByteArrayView piece) { written += piece; }, header,
                                  true, false);
    EXPECT_EQ(tenFields.lineFields(), kBasicFieldCount);
    tenFields.appendRow(cells);
    tenFields.finish();
    EXPECT_EQ(linesOf(written),
              (QStringList{QStringLiteral(",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,"
                                          "利回り,割合%,"),
                           ",1001,,,,,,,,"}));

    Utf8HoldingsEncoder held([](QByteArrayView) {}, header, true, true);
    EXPECT_EQ(held.lineFields(), kGridColumnCount);
    held.appendLines(",1001,,,,,,,,,NISA,\r\n", false);
    EXPECT_THROW(held.finish(), std::logic_error);
}

}  // namespace
}  // namespace holdings
