// The command line's file steps against the table's: the same file, caption and
// message as loading the holdings file, acting on the table and saving it.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "holdings/dividend_calc.h"
#include "holdings/holdings_file.h"
#include "ledger/table_actions.h"
#include "tests/file_bytes.h"
#include "textio/code_page_932.h"
#include "textio/text_decoding.h"
#include "textio/user_error.h"

namespace ledger {
namespace {

const QByteArray kMark("\xEF\xBB\xBF");

// What an action leaves: the saved file, and the caption or the message.
struct Outcome {
    QByteArray saved;
    QString text;
};

template <typename Action>
Outcome outcomeOf(const QString& out, Action&& action) {
    Outcome outcome;
    try {
        outcome.text = action();
    } catch (const holdings::CalculationError& error) {
        outcome.text = QStringLiteral("failed: %1 | %2 | column %3")
                           .arg(error.shownText(), error.detail())
                           .arg(error.column());
    } catch (const textio::UserError& error) {
        outcome.text =
            QStringLiteral("failed: ") + error.shownText() + QStringLiteral(" | ") + error.detail();
    }
    outcome.saved = readBytes(out);
    return outcome;
}

const std::vector<QByteArray>& holdingsFiles() {
    static const std::vector<QByteArray> files = {
        // As the program saves a calculated table.
        kMark +
            ",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,\r\n"
            "1,7203,トヨタ自動車,100,\"2,500\",60,,,,memo\r\n"
            "2,9432,日本電信電話,1000,150,5.2,,,,\r\n"
            "3,8306,\"三菱 UFJ\",300,1000, 41 ,,,,\"say \"\"hi\"\"\"\r\n",
        // Hand-edited: blanks split fields, more than ten fields, quotes left open,
        // text after a closing quote, a NUL, CR and LF alone, a doubled break at the end.
        kMark + "h\rx\n1, 2 3,4,\"5\"6,7,8,9,10,11,12,13\r\n\"open,1,2\n" +
            QByteArray("a,b\0c,d", 7) + "\r\n\r\n",
        // Calculated before: bare numbers where the new ones go, which with a decimal
        // comma must be quoted.
        kMark +
            "h\r\n1,7203,Toyota,100,2500,60,6000,2.4,50.5,memo\r\n"
            "2,9432,NTT,1000,150,5,5000,3.3,45.5,memo\r\n",
        kMark,                                          // no line: one empty row
        kMark + "only the header,a\r\n",                // one row, which is no fixed row
        kMark + "h\r\n1,2,3,4,5,6\r\n2,2,3,4,5,x\r\n",  // not a number
        kMark + "h\r\n1,2,3,1e200,1,1e200\r\n",         // an expected dividend too large
        kMark + "h\r\n,,,2,\"1,0\",0,5\r\n,,,1,1,7,x\r\n",
        // No mark: code page 932, loaded the general way.
        textio::encodeCodePage932(u"h\r\n1,7203,トヨタ,100,2500,60\r\n2,1,x,3,4,5\r\n"),
        // With the account and the pay months: twelve fields, a blank among them, a line
        // of ten, and one of more than twelve.
        kMark +
            ",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,,口座,入金月\r\n"
            "1,1001,架空自動車,100,\"2,000\",50,,,,memo,NISA,\"6, 12\"\r\n"
            "2,1002,架空電機,300,800,12.5,,,,,\" \",3・9\r\n"
            "3,1003,架空製薬,10,5000,100,,,,\r\n"
            "4,1004,架空銀行,1,1,1,,,,,特定,3,x,y\r\n",
        // One data line with an account, the header of ten fields.
        kMark +
            "h\r\n1,1001,a,1,2,3\r\n2,1002,b,4,5,6,7,8,9,10,一般\r\n"
            "3,1003,c,1,2,3,4,5,6,\" \"\r\n",
        // The header alone holds the added columns: it is written with ten fields.
        kMark + ",a,b,c,d,e,f,g,h,,口座,入金月\r\n1,1001,a,1,2,3,,,,\r\n",
        // One line, which is no fixed row: its account counts.
        kMark + "1,1001,a,1,2,3,,,,,NISA\r\n",
        // No mark, saved by an editor in UTF-8: read as bytes like a file with the mark.
        ",銘柄No,銘柄,保有株数,取得単価,予想1株配当\r\n1,7203,トヨタ自動車,100,\"2,500\",60\r\n"
        "2,6758,ｿﾆｰG,10,12000,80\r\n",
    };
    return files;
}

class FileActions : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // The table's way: load, act, save.
    template <typename Act>
    Outcome byTable(Act&& act) {
        return outcomeOf(path("table.csv"), [&] {
            holdings::HoldingsGrid grid;
            holdings::LoadGridFromCsv(grid, path("in.csv"));
            const QString text = act(grid);
            saveTable(grid, path("table.csv"));
            return text;
        });
    }

    // Calculating in.csv the file's way and the table's way.
    void expectCalculateFileEqualsTheTable(const decimal::NumberFormat& format) {
        QFile::remove(path("table.csv"));
        QFile::remove(path("file.csv"));
        const Outcome expected =
            byTable([&](holdings::HoldingsGrid& grid) { return calculateTable(grid, format); });
        const Outcome got = outcomeOf(path("file.csv"), [&] {
            return calculateFile(path("in.csv"), path("file.csv"), format);
        });
        expectSameOutcome(got, expected);
    }

    // Sorting in.csv the file's way and the table's way.
    void expectSortFileEqualsTheTable(holdings::GridColumn column,
                                      const decimal::NumberFormat& format) {
        SCOPED_TRACE(testing::Message() << "sorted by column " << column);
        const Outcome expected = byTable([&](holdings::HoldingsGrid& grid) {
            sortTableByColumn(grid, column, format);
            return QString();
        });
        const Outcome got = outcomeOf(path("file.csv"), [&] {
            sortFile(path("in.csv"), path("file.csv"), column, format);
            return QString();
        });
        expectSameOutcome(got, expected);
    }

    // The lines that showing in.csv as comma text gives, the file's way (where it takes
    // one, which it says) and the table's way.
    bool expectCommaTextEqualsTheTables() {
        holdings::HoldingsGrid grid;
        loadTable(grid, path("in.csv"));
        QByteArray expected;
        for (int r = 0; r < grid.RowCount(); ++r)
            expected += grid.rowCommaText(r).toUtf8() + '\n';
        QByteArray got;
        const bool taken =
            writeTableCommaText(path("in.csv"), [&got](QByteArrayView utf8) { got += utf8; });
        if (taken)
            expectSameOutcome({got, {}}, {expected, {}});
        return taken;
    }

    // A large file is not printed whole.
    static void expectSameOutcome(const Outcome& got, const Outcome& expected) {
        EXPECT_EQ(got.text, expected.text);
        const auto shown = [](const QByteArray& bytes) {
            return bytes.size() < 4096 ? bytes.toStdString() : std::string("(large)");
        };
        EXPECT_TRUE(got.saved == expected.saved) << shown(got.saved) << "\ninstead of\n"
                                                 << shown(expected.saved);
    }

    QTemporaryDir dir_;
};

TEST_F(FileActions, CalculateFileEqualsTheTablesCalculation) {
    for (const decimal::NumberFormat& format :
         {decimal::NumberFormat{u'.', u','}, decimal::NumberFormat{u',', u'.'}}) {
        for (const QByteArray& bytes : holdingsFiles()) {
            SCOPED_TRACE(bytes.toStdString());
            writeBytes(path("in.csv"), bytes);
            expectCalculateFileEqualsTheTable(format);
        }
    }
}

TEST_F(FileActions, SortFileEqualsTheTablesSort) {
    const decimal::NumberFormat format{u'.', u','};
    for (holdings::GridColumn column : holdings::kGridColumns) {
        for (const QByteArray& bytes : holdingsFiles()) {
            SCOPED_TRACE(testing::Message() << "column " << column << ": " << bytes.toStdString());
            writeBytes(path("in.csv"), bytes);
            expectSortFileEqualsTheTable(column, format);
        }
    }
}

// A file large enough that reading, calculating, sorting and writing it are shared among
// threads, in parts and blocks: ties in the keys, quoted prices, names in Japanese and
// all three kinds of line break. `badRows` get a dividend per share that is no number,
// `monthRows` pay months.
QByteArray largeHoldingsFile(int rows, const std::vector<int>& badRows = {},
                             const std::vector<int>& monthRows = {}) {
    QByteArray text =
        kMark + ",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,\r\n";
    for (int i = 1; i <= rows; ++i) {
        const int price = 100 + (i * 7919) % 90000;
        const QByteArray priceText = price >= 1000
                                         ? "\"" + QByteArray::number(price / 1000) + "," +
                                               QByteArray::number(price % 1000 + 1000).mid(1) + "\""
                                         : QByteArray::number(price);
        const bool bad = std::find(badRows.begin(), badRows.end(), i) != badRows.end();
        text += QByteArray::number(i) + "," + QByteArray::number(1000 + i % 8999) + "," +
                (i % 3 == 0 ? QByteArray("トヨタ \"A\"") : QByteArray("name")) + "," +
                QByteArray::number(100 * (1 + i % 37)) + "," + priceText + "," +
                (bad ? QByteArray("x") : QByteArray::number((i % 41) * 2.5)) + ",,,,";
        if (std::find(monthRows.begin(), monthRows.end(), i) != monthRows.end())
            text += ",,6・12";
        text += i % 101 == 0 ? "\n" : i % 103 == 0 ? "\r" : "\r\n";
    }
    return text;
}

TEST_F(FileActions, ALargeFileIsCalculatedAndSortedAsTheTableIs) {
    constexpr int kRows = 140000;  // about 6 MB
    const decimal::NumberFormat format{u'.', u','};
    struct Case {
        std::vector<int> badRows;
    };
    for (const Case& c : {Case{}, Case{{kRows - 5, kRows / 2 + 3, 7}}, Case{{kRows - 10}}}) {
        writeBytes(path("in.csv"), largeHoldingsFile(kRows, c.badRows));
        expectCalculateFileEqualsTheTable(format);
    }
    writeBytes(path("in.csv"), largeHoldingsFile(kRows));
    for (holdings::GridColumn column : {holdings::kColShares, holdings::kColDividendPerShare})
        expectSortFileEqualsTheTable(column, format);
    // Pay months in one row near the end alone, which every line then takes fields for.
    writeBytes(path("in.csv"), largeHoldingsFile(kRows, {}, {kRows - 2}));
    expectCalculateFileEqualsTheTable(format);
    expectSortFileEqualsTheTable(holdings::kColShares, format);
    EXPECT_TRUE(expectCommaTextEqualsTheTables());
}

TEST_F(FileActions, CommaTextOfTheFileEqualsTheTablesLines) {
    for (const QByteArray& bytes : holdingsFiles()) {
        SCOPED_TRACE(bytes.toStdString());
        writeBytes(path("in.csv"), bytes);
        const bool taken = expectCommaTextEqualsTheTables();
        // A file in UTF-8 with lines goes line by line.
        if (bytes.startsWith(kMark) && bytes.size() > kMark.size()) {
            EXPECT_TRUE(taken);
        }
    }
}

// Both fail alike before anything is written.
TEST_F(FileActions, AFileThatCannotBeReadFailsAlike) {
    writeBytes(path("in.csv"), kMark + "a,b\r\n\xC3\x28\r\n");
    writeBytes(path("file.csv"), "old");
    const Outcome got = outcomeOf(path("file.csv"), [&] {
        return calculateFile(path("in.csv"), path("file.csv"), {u'.', u','});
    });
    EXPECT_EQ(got.saved, "old");
    EXPECT_EQ(got.text, QStringLiteral("failed: ") +
                            textio::UserError(textio::malformedUtf8Message()).shownText() +
                            QStringLiteral(" | ") + QDir::toNativeSeparators(path("in.csv")) +
                            QStringLiteral("\n行 2"));
}

}  // namespace
}  // namespace ledger
