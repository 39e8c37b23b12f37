/*
 * Tests the import of a broker's CSV export into the holdings grid, from splitting one line up to
 * loading a million. splitStrictFields is pinned by a literal table first and then serves as the
 * reference that takeBrokerFields is compared with. The fixture writes byte strings to numbered
 * temporary files, runs importBrokerExport on a grid with hidden rows and a moved selection, and
 * compares texts, row counts and errors. Another test checks that the byte-level path for code
 * page 932 yields what the text path does. The Japanese messages are compared word for word, so
 * rewording them in the importer breaks tests here.
 */
#include "imports/broker_import.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "encoder_walk.h"
#include "imports/broker_exports.h"
#include "tests/holdings/grid_test_util.h"
#include "textio/file_error.h"
#include "textio/text_decoding.h"

namespace imports {
namespace {

using namespace holdings;

using test::walkOf;

using holdings::test::gridWithRows;

// Positions 0 to 4 in order, for files whose lines hold just the five fields.
constexpr BrokerColumns kFirstFive{0, 1, 2, 3, 4};

// A line of `count` fields, each named by its position ("f0,f1,..."), so that a field
// taken from the wrong position shows at once; `replaced` puts other texts at positions.
QString numberedLine(int count, const std::map<int, QString>& replaced = {}) {
    // A position in `replaced` must be below `count`, since it indexes the list directly. The text
    // goes in raw, without quoting, so a replacement such as "\"a\"b" can split into two fields
    // when the line is read and shift all later positions by one.
    QStringList fields;
    for (int i = 0; i < count; ++i)
        fields << QStringLiteral("f%1").arg(i);
    for (const auto& [position, text] : replaced)
        fields[position] = text;
    return fields.join(u',');
}

// Raw bytes can be appended to the result, which is how the failure cases put malformed UTF-8
// after a valid mark.
QByteArray utf8WithMark(const QString& text) {
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray utf16WithMark(const QString& text, bool bigEndian) {
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    // Walks UTF-16 code units, not characters, so a surrogate pair comes out as two units in their
    // order. For 'h' (0x0068) high is 00 and low is 68: big-endian writes 00 68, little-endian 68
    // 00.
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

GridRow holdingRow(const QString& number, const QString& code, const QString& name,
                   const QString& shares, const QString& price, const QString& dividend) {
    // The account and pay months are not given and so stay empty; the rows compared with this one
    // must have nothing in those columns either.
    return {number, code, name, shares, price, dividend, {}, {}, {}, {}};
}

// Row 0 after an import into preparedGrid(): kColNumber and kColFree as they were.
const GridRow kCaptionRow = {
    QStringLiteral("#"),        QStringLiteral("銘柄No"),   QStringLiteral("銘柄"),
    QStringLiteral("保有株数"), QStringLiteral("取得単価"), QStringLiteral("予想1株配当"),
    QStringLiteral("予想配当"), QStringLiteral("利回り"),   QStringLiteral("割合%"),
    QStringLiteral("memo"),
};

// Everything of the grid that an import may change, over its first `rows` rows.
struct GridState {
    // Part of the comparison because an import changes it on success; a failed import must leave
    // the old count.
    int rowCount = 0;
    int fixedRows = 0;
    GridCoord current;
    GridCoord anchor;
    std::vector<GridRow> rows;
    friend bool operator==(const GridState&, const GridState&) = default;
};

// GoogleTest finds this overload through the type's namespace and uses it when an EXPECT_EQ on two
// states fails, so the message shows readable rows rather than raw bytes.
void PrintTo(const GridState& s, std::ostream* os) {
    *os << "RowCount " << s.rowCount << ", FixedRows " << s.fixedRows << ", current ("
        << s.current.col << ',' << s.current.row << "), anchor (" << s.anchor.col << ','
        << s.anchor.row << ")";
    for (size_t r = 0; r < s.rows.size(); ++r)
        *os << "\n  row " << r << ": "
            << QStringList(s.rows[r].begin(), s.rows[r].end()).join(u'|').toStdString();
}

GridState stateOf(const HoldingsGrid& grid, int rows) {
    // `rows` is passed in rather than taken from RowCount, because rows past the count can still
    // hold texts. Callers pass 8, which covers the header, the six filled rows and one row beyond
    // them.
    GridState state{grid.RowCount(), grid.FixedRows(), grid.current(), grid.anchor(), {}};
    for (int r = 0; r < rows; ++r)
        state.rows.push_back(grid.rowTexts(r));
    return state;
}

// Data rows 1..4 shown, rows 5 and 6 hidden but holding texts, row 0 with texts only in
// the columns that get no caption, and a selection away from the default.
HoldingsGrid preparedGrid() {
    // The rows are filled before the count is cut. The count includes row 0, so 5 leaves rows 1 to
    // 4 shown, while 5 and 6 keep the texts they were given.
    HoldingsGrid grid = gridWithRows(6);
    grid.setRowCount(5);
    grid.setCells(kColNumber, 0, QStringLiteral("#"));
    grid.setCells(kColFree, 0, QStringLiteral("memo"));
    grid.setSelection({2, 2, 3, 4});
    return grid;
}

// GoogleTest builds a new fixture for each test, so the folder and the file counter start afresh,
// and the folder is removed when the test ends.
class BrokerImport : public ::testing::Test {
protected:
    QString writeFile(const QByteArray& bytes) {
        // The counter rises before use, giving export1.csv, export2.csv and so on. Files written
        // earlier in the same test therefore stay as they were, which matters where one test
        // imports two of them.
        const QString path = dir_.filePath(QStringLiteral("export%1.csv").arg(++files_));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Checks that the whole content was accepted. The local QFile is closed on return, so the
        // bytes are on disk before a caller opens the path.
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    // Imports expecting the failure, and that the grid is left exactly as it was.
    void expectFailure(const QString& path, const BrokerColumns& columns, const QString& message,
                       const std::optional<QString>& detail) {
        HoldingsGrid grid = preparedGrid();
        const GridState before = stateOf(grid, 8);
        try {
            // Reaching the next line is itself a failure, but not a fatal one, so the grid is
            // still compared below. Only textio::UserError is caught; another exception type
            // leaves this function and fails the test.
            importBrokerExport(grid, path, columns);
            ADD_FAILURE() << "the import succeeded";
        } catch (const textio::UserError& error) {
            EXPECT_EQ(error.message(), message);
            // An empty optional means the detail is not checked, not that it must be empty.
            if (detail) {
                EXPECT_EQ(error.detail(), *detail);
            }
        }
        EXPECT_EQ(stateOf(grid, 8), before);
    }

private:
    QTemporaryDir dir_;
    int files_ = 0;
};

struct SplitCase {
    const char* what;
    QString line;
    QStringList fields;
};

TEST(splitStrictFields, Cases) {
    // Kept as a QChar and joined on with +, because a NUL written inside an ordinary string
    // literal would cut the text short when it is converted.
    const QChar nul(u'\0');
    // A line has one field more than it has separating commas, except that an empty line has none
    // at all. A quote opens a quoted field only as the field's first character. In "\"a\"\"\",b"
    // the second and third quotes fold into one and the fourth closes the field, giving a" and
    // then b.
    const std::vector<SplitCase> cases = {
        {"empty line", "", {}},
        {"one field", "a", {"a"}},
        {"blanks and tabs kept", " a , b\t,\tc ", {" a ", " b\t", "\tc "}},
        {"empty fields between commas", "a,,b", {"a", "", "b"}},
        {"trailing comma adds an empty field", "a,b,", {"a", "b", ""}},
        {"lone comma", ",", {"", ""}},
        {"two commas", ",,", {"", "", ""}},
        {"quoted field holds commas", "\"a,b\",c", {"a,b", "c"}},
        {"empty quoted field", "\"\",x", {"", "x"}},
        {"doubled quotes fold", "\"a\"\"b\"", {"a\"b"}},
        {"only a doubled quote", "\"\"\"\"", {"\""}},
        {"doubled quote before the closing one", "\"a\"\"\",b", {"a\"", "b"}},
        {"quote after a blank is ordinary", " \"a,b\"", {" \"a", "b\""}},
        {"quote inside a plain field", "a\"b\"c,d", {"a\"b\"c", "d"}},
        {"text after closing quote is a new field", "\"a\"b,c", {"a", "b", "c"}},
        {"quote after closing quote opens a field", "\"a\" \"b\"", {"a", " \"b\""}},
        {"quoted field then trailing comma", "\"a\",", {"a", ""}},
        {"unclosed quote runs to the end", "\"a,b", {"a,b"}},
        {"unclosed quote after a doubled one", "\"a\"\"", {"a\""}},
        {"NUL ends the line", QStringLiteral("a,b") + nul + QStringLiteral(",c"), {"a", "b"}},
        {"NUL right after a comma", QStringLiteral("a,") + nul + QStringLiteral("b"), {"a", ""}},
        {"NUL first", nul + QStringLiteral("a,b"), {}},
        {"NUL inside quotes", QStringLiteral("\"a") + nul + QStringLiteral("b\",c"), {"a"}},
        {"full-width characters", "ＡＢ，Ｃ　,株", {"ＡＢ，Ｃ　", "株"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(splitStrictFields(c.line), c.fields);
    }
}

QString expectedIndexMessage(int position, qsizetype fieldCount) {
    QString text = QStringLiteral("リストのインデックスが範囲を超えています (%1).  TStringList ")
                       .arg(position);
    // The upper bound is the last valid index: position 35 in a line of 35 fields reports 0..34.
    // An empty list has no valid range, hence the separate wording.
    return fieldCount == 0 ? text + QStringLiteral("は空です")
                           : text + QStringLiteral("範囲は 0..%1 です").arg(fieldCount - 1);
}

// What takeBrokerFields must give, worked out from the complete split of the line.
void expectAgreesWithSplit(const QString& line, const BrokerColumns& columns) {
    const QStringList fields = splitStrictFields(line);
    // The order matters: the first pair whose position is missing decides the error. With
    // positions {2, 1, 0, -1, 3} and enough fields, code, name and shares pass and the message
    // names -1, for the unit price.
    const std::pair<int, int> wanted[] = {
        {columns.no, kColCode},
        {columns.name, kColName},
        {columns.kabusu, kColShares},
        {columns.tanka, kColUnitPrice},
        {columns.haitou, kColDividendPerShare},
    };
    GridRow expected;
    QString expectedError;
    for (const auto& [position, col] : wanted) {
        // Tested before indexing, since a negative position is a legal input here and must lead to
        // an error.
        if (position < 0 || position >= fields.size()) {
            expectedError = expectedIndexMessage(position, fields.size());
            break;
        }
        expected[col] = fields[position];
        // The unit price alone loses its commas, so 12,345.6 becomes 12345.6 while a share count
        // of 1,000 stays as written.
        if (col == kColUnitPrice)
            expected[col].remove(u',');
    }
    // Starts empty, so comparing the whole row also shows a write to a column that was not asked
    // for.
    GridRow row;
    QString error;
    try {
        takeBrokerFields(line, columns, row);
    } catch (const textio::UserError& e) {
        error = e.message();
    }
    EXPECT_EQ(error, expectedError);
    // After an error only the message is compared; which columns were filled before the missing
    // position is left open.
    if (expectedError.isEmpty()) {
        EXPECT_EQ(row, expected);
    }
}

TEST(takeBrokerFields, AgreesWithSplitOnTrickyLines) {
    // The fourth line splits into seven fields: 1,234 then x"y then z, w, v, a blank with "q, and
    // r". The lines of 35 and 36 fields lie on either side of the default positions, the highest
    // of which is 35.
    const QStringList lines = {
        "",
        ",",
        "a,b,c,d,",
        "\"1,234\",\"x\"\"y\",\"z\"w,v, \"q,r\"",
        "\"unclosed,a,b",
        numberedLine(35),
        numberedLine(36),
        numberedLine(40, {{10, "\"12,345.6\""}, {3, "\"a\"b"}}),
    };
    // {4, 4, 0, 0, 1} uses one field for two columns: from a first field 1,234 the shares keep the
    // comma and the price becomes 1234. Other mappings run backwards, hold negative positions or
    // leave a wide gap before the last one.
    const BrokerColumns mappings[] = {
        {}, kFirstFive, {4, 4, 0, 0, 1}, {2, 1, 0, -1, 3}, {9, -3, 0, 1, 2}, {0, 1, 2, 3, 35},
    };
    for (const QString& line : lines)
        for (const BrokerColumns& columns : mappings) {
            SCOPED_TRACE(line.toStdString());
            SCOPED_TRACE(testing::Message()
                         << columns.no << ',' << columns.name << ',' << columns.kabusu << ','
                         << columns.tanka << ',' << columns.haitou);
            expectAgreesWithSplit(line, columns);
        }
}

TEST(takeBrokerFields, AgreesWithSplitOnRandomLines) {
    // Commas and quotes take three of the twelve places each, so half of the characters drawn
    // affect the splitting and short lines still reach nested and unclosed quotes.
    const char16_t alphabet[] = {u'a', u'b', u'株', u' ', u'\t', u',',
                                 u',', u',', u'"',  u'"', u'"',  u'\0'};
    // The fixed seed makes a failing line come up again on the next run with the same standard
    // library.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(alphabet)) - 1);
    std::uniform_int_distribution<int> position(-1, 9);
    for (int i = 0; i < 3000; ++i) {
        QString line;
        for (int n = length(random); n > 0; --n)
            line += QChar(alphabet[pick(random)]);
        // Braced initializers are evaluated from left to right, so the draws reach the columns in
        // a fixed order. The range -1 to 9 mixes negative positions with ones beyond the end of
        // many lines.
        const BrokerColumns columns{position(random), position(random), position(random),
                                    position(random), position(random)};
        SCOPED_TRACE(testing::Message() << "line " << i << ": " << line.toStdString());
        expectAgreesWithSplit(line, columns);
        expectAgreesWithSplit(line, {0, 1, 2, 3, 4});
        // Stops at the first line that disagrees, so that one defect does not print thousands of
        // failures.
        if (HasFailure())
            return;
    }
}

struct ImportCase {
    const char* what;
    QByteArray file;
    BrokerColumns columns;
    std::vector<GridRow> holdings;
};

TEST_F(BrokerImport, WritesHoldings) {
    const QString toyota = QStringLiteral("7203,トヨタ自動車,100,\"2,500\",60");
    const GridRow toyotaRow = holdingRow("1", "7203", "トヨタ自動車", "100", "2500", "60");
    // The first line of each file is skipped whatever it holds, even when empty. In the case with
    // text after a closing quote, the split of field 2 moves f3 to position 4 and f7 to position
    // 8. Field 9 then starts at position 10 and gives 1,5, stored as 15, and its rest 00 moves
    // later fields by one more, so position 35 holds f33.
    const std::vector<ImportCase> cases = {
        {"default positions",
         (QStringList{"header", numberedLine(40), numberedLine(36)}.join("\r\n")).toLatin1(),
         {},
         {holdingRow("1", "f4", "f5", "f8", "f10", "f35"),
          holdingRow("2", "f4", "f5", "f8", "f10", "f35")}},
        {"empty header, LF, CR and CR LF breaks, last line without break",
         "\na,b,c,d,e\rf,g,h,i,j\r\nk,l,m,n,o\n1,2,3,4,5",
         kFirstFive,
         {holdingRow("1", "a", "b", "c", "d", "e"), holdingRow("2", "f", "g", "h", "i", "j"),
          holdingRow("3", "k", "l", "m", "n", "o"), holdingRow("4", "1", "2", "3", "4", "5")}},
        {"price loses its commas, other columns keep commas, blanks and full width",
         utf8WithMark("銘柄,名前,株数,単価,配当\r\n"
                      " 8306 ,三菱ＵＦＪ　ＦＧ,\"1,000\",\"1,234,567.8\",\"4,2 \"\r\n"),
         kFirstFive,
         {holdingRow("1", " 8306 ", "三菱ＵＦＪ　ＦＧ", "1,000", "1234567.8", "4,2 ")}},
        {"text after a closing quote moves later fields on",
         (QStringLiteral("header\n") + numberedLine(40, {{2, "\"a\"b"}, {9, "\"1,5\"00"}}))
             .toLatin1(),
         {},
         {holdingRow("1", "f3", "f4", "f7", "15", "f33")}},
        {"comma at the end adds the last field",
         "h\r\na,b,c,d,\r\n",
         kFirstFive,
         {holdingRow("1", "a", "b", "c", "d", "")}},
        {"UTF-8 mark", utf8WithMark("h\r\n" + toyota), kFirstFive, {toyotaRow}},
        {"UTF-16 LE mark", utf16WithMark("h\r\n" + toyota, false), kFirstFive, {toyotaRow}},
        {"UTF-16 BE mark", utf16WithMark("h\r\n" + toyota, true), kFirstFive, {toyotaRow}},
        {"no mark: code page 932",
         // トヨタ自動車 in code page 932
         QByteArray("h\r\n7203,\x83\x67\x83\x88\x83\x5e\x8e\xa9\x93\xae\x8e\xd4,100,\"2,500\",60"),
         kFirstFive,
         {toyotaRow}},
        {"UTF-8 without mark is read as UTF-8",
         // 日本 in UTF-8 is E6 97 A5 E6 9C AC, which code page 932 would read as 譌 ･ 譛 ｬ
         QByteArray("h\r\n1,\xE6\x97\xA5\xE6\x9C\xAC,2,3,4\r\n"),
         kFirstFive,
         {holdingRow("1", "1", "日本", "2", "3", "4")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new grid for each case, so that no rows, count or selection carry over from the one
        // before.
        HoldingsGrid grid = preparedGrid();
        const BrokerImportResult result = importBrokerExport(grid, writeFile(c.file), c.columns);
        const int n = static_cast<int>(c.holdings.size());
        EXPECT_EQ(result.holdings, n);
        EXPECT_FALSE(result.unreadLine.has_value());
        EXPECT_EQ(grid.RowCount(), n + 1);
        EXPECT_EQ(grid.FixedRows(), 1);
        EXPECT_EQ(grid.rowTexts(0), kCaptionRow);
        std::vector<GridRow> rows;
        for (int r = 1; r <= n; ++r)
            rows.push_back(grid.rowTexts(r));
        EXPECT_EQ(rows, c.holdings);
    }
}

TEST_F(BrokerImport, NoHoldingsLeavesOnlyTheHeaderRow) {
    // The last file shows that the header is not checked for the wanted positions: its four empty
    // fields would be too few for the default ones, yet no error arises.
    const QByteArray files[] = {"", "header", "header\r\n", ",,,\n"};
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.toStdString());
        HoldingsGrid grid = preparedGrid();
        // Row 5 lies just past the shown rows, so its text must survive, while rows 1 to 4 are
        // emptied although the new count no longer shows them.
        const GridRow hidden5 = grid.rowTexts(5);
        importBrokerExport(grid, writeFile(file), {});
        EXPECT_EQ(grid.RowCount(), 1);
        EXPECT_EQ(grid.FixedRows(), 0);  // the row-count rule for a single row
        EXPECT_EQ(grid.rowTexts(0), kCaptionRow);
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(grid.rowTexts(r), GridRow{}) << "row " << r;
        EXPECT_EQ(grid.rowTexts(5), hidden5);
    }
}

struct HiddenRowsCase {
    int shownDataRows;   // data rows shown before the import
    int storedDataRows;  // rows 1..storedDataRows hold texts, also hidden ones
    int holdings;
};

// Rows 1..old RowCount-1 are emptied, the holdings fill rows 1..n whole (kColExpectedDividend to
// kColFree empty even where a hidden row held texts) and the rows beyond both keep their texts.
TEST_F(BrokerImport, RowsBeyondTheOldRowCount) {
    // With {2, 6, 4} the holdings overwrite hidden rows 3 and 4, and rows 5 and 6 keep their
    // texts. With {6, 9, 2} rows 3 to 6 are emptied and 7 to 9 are kept. {2, 6, 8} runs past the
    // stored rows, and {0, 4, 1} starts with the header alone.
    const HiddenRowsCase cases[] = {{2, 6, 4}, {2, 6, 8}, {6, 9, 2}, {3, 3, 3}, {0, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shownDataRows << " shown, " << c.storedDataRows
                                        << " stored, " << c.holdings << " holdings");
        HoldingsGrid grid = gridWithRows(c.storedDataRows);
        grid.setRowCount(c.shownDataRows + 1);
        const HoldingsGrid before = grid;
        QStringList lines = {"header"};
        for (int i = 0; i < c.holdings; ++i)
            lines << numberedLine(5, {{0, QString::number(100 + i)}});
        importBrokerExport(grid, writeFile(lines.join('\n').toLatin1()), kFirstFive);

        EXPECT_EQ(grid.RowCount(), c.holdings + 1);
        // Runs one row past the larger of the stored rows and the holdings, so a write just beyond
        // the end is seen too.
        for (int r = 1; r <= c.storedDataRows + 1 || r <= c.holdings + 1; ++r) {
            // Stays empty for rows past the holdings that were shown before. Line i carries code
            // 100 + i and lands in row i + 1, so row r expects 99 + r.
            GridRow expected;
            if (r <= c.holdings)
                expected =
                    holdingRow(QString::number(r), QString::number(99 + r), "f1", "f2", "f3", "f4");
            else if (r > c.shownDataRows)
                expected = before.rowTexts(r);
            EXPECT_EQ(grid.rowTexts(r), expected) << "row " << r;
        }
    }
}

struct FailureCase {
    const char* what;
    QByteArray file;
    BrokerColumns columns;
    QString message;
    std::optional<QString> detail;
};

// A file that cannot be read, or whose first holding cannot, is no export to take.
TEST_F(BrokerImport, FailureLeavesGridUntouched) {
    const QString line35 = numberedLine(35);
    // The broken sequence stands after 3000 good lines: C3 opens a two-byte character and the
    // following ( cannot continue it. Unlike a short line later in the file, bad encoding fails
    // the whole import, so none of the good lines may reach the grid.
    QByteArray longFile = utf8WithMark("header\n");
    for (int i = 0; i < 3000; ++i)
        longFile += numberedLine(40).toUtf8() + "\r\n";
    longFile += "f0,f1,\xC3(,f3\r\n";

    const std::vector<FailureCase> cases = {
        {"a first holding of 35 fields",
         ("header\r\n" + line35 + "\r\n" + numberedLine(40)).toLatin1(),
         {},
         "リストのインデックスが範囲を超えています (35).  TStringList 範囲は 0..34 です",
         "行 2: " + line35},
        {"empty line after the header", "header\r\n\r\na,b,c,d,e\r\n", kFirstFive,
         "リストのインデックスが範囲を超えています (0).  TStringList は空です", "行 2: "},
        {"negative position",
         "header\na,b,c,d,e\n",
         {0, 1, -2, 3, 4},
         "リストのインデックスが範囲を超えています (-2).  TStringList 範囲は 0..4 です",
         "行 2: a,b,c,d,e"},
        {"negative position on an empty line",
         "header\n\n",
         {-1, 1, 2, 3, 4},
         "リストのインデックスが範囲を超えています (-1).  TStringList は空です",
         "行 2: "},
        {"positions are checked in column order",
         "header\na,b,c\n",
         {1, 7, -1, 0, 9},
         "リストのインデックスが範囲を超えています (7).  TStringList 範囲は 0..2 です",
         "行 2: a,b,c"},
        {"quoted comma does not count as a field", "header\n\"a,b\",c,d,e\n", kFirstFive,
         "リストのインデックスが範囲を超えています (4).  TStringList 範囲は 0..3 です",
         "行 2: \"a,b\",c,d,e"},
        {"malformed UTF-8 after the mark", utf8WithMark("header\r\na,b,") + "\xFF,d,e\r\n",
         kFirstFive, textio::malformedUtf8Message(), std::nullopt},
        {"malformed UTF-8 after thousands of good lines",
         longFile,
         {},
         textio::malformedUtf8Message(),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectFailure(writeFile(c.file), c.columns, c.message, c.detail);
    }
}

struct TrailerCase {
    const char* what;
    QByteArray goodLines;  // the header and the holdings before the bad line
    QByteArray rest;       // the bad line and what follows it
    BrokerColumns columns;
    QString message;
    QString detail;
};

// A bad line after the first holding ends the export there: the holdings before it make
// the table exactly as an export of those lines alone does, and its error comes along.
TEST_F(BrokerImport, ALaterBadLineKeepsTheHoldingsBeforeIt) {
    const QString line35 = numberedLine(35);
    const std::vector<TrailerCase> cases = {
        {"an empty last line (a doubled break at the end)", "header\na,b,c,d,e\n", "\n", kFirstFive,
         "リストのインデックスが範囲を超えています (0).  TStringList は空です", "行 3: "},
        {"a total line",
         "h\r\n1,a,2,3,4\r\n2,b,5,6,7\r\n",
         textio::encodeCodePage932(u"合計,1000\r\n"),
         {1, 0, 2, 3, 4},
         "リストのインデックスが範囲を超えています (2).  TStringList 範囲は 0..1 です",
         "行 4: 合計,1000"},
        {"a short line between good ones; nothing after it is read",
         ("header\r\n" + numberedLine(40) + "\r\n").toLatin1(),
         (line35 + "\r\n" + numberedLine(40) + "\r\n").toLatin1(),
         {},
         "リストのインデックスが範囲を超えています (35).  TStringList 範囲は 0..34 です",
         "行 3: " + line35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reference comes from importing the good lines alone into an equal grid, so emptied
        // rows, hidden rows and selection are compared along with the holdings.
        HoldingsGrid expected = preparedGrid();
        importBrokerExport(expected, writeFile(c.goodLines), c.columns);

        HoldingsGrid grid = preparedGrid();
        const BrokerImportResult result =
            importBrokerExport(grid, writeFile(c.goodLines + c.rest), c.columns);
        EXPECT_EQ(stateOf(grid, 8), stateOf(expected, 8));
        EXPECT_EQ(result.holdings, expected.RowCount() - 1);
        // Fatal, because the lines below dereference the optional.
        ASSERT_TRUE(result.unreadLine.has_value());
        EXPECT_EQ(result.unreadLine->message(), c.message);
        EXPECT_EQ(result.unreadLine->detail(), c.detail);
        EXPECT_EQ(result.unreadLine->holdingsBefore(), result.holdings);
    }
}

// The broker's export in code page 932 read as bytes gives exactly what reading it as
// text gives: where a first byte stands right before a comma or a quote, where bytes
// are no character, and where a line is too short; the pay months kept by code too.
TEST_F(BrokerImport, ACodePage932ExportReadAsBytesEqualsItReadAsText) {
    HoldingsGrid table;
    table.setRowCount(7);
    const char* const typed[][2] = {{"トヨタ", "6・12"},  {" a", "3,9"}, {"7", "１０月"},
                                    {"4999", "6月 12月"}, {"m", "12"},   {"1", " "}};
    for (int r = 0; r < 6; ++r) {
        table.setCells(kColCode, r + 1, QString::fromUtf8(typed[r][0]));
        table.setCells(kColPayMonths, r + 1, QString::fromUtf8(typed[r][1]));
    }
    const KeptCells kept(table, false);
    // Without kept pay months the comparison below would pass without exercising them, so the test
    // stops here.
    ASSERT_TRUE(kept.holdsPayMonths());
    const QByteArray lead("\x81");  // a first byte of two
    static constexpr char kWithNul[] = "f,\0g,h,i,j,k\n";
    // The size is given because a plain C string would end at the embedded NUL; the 1 taken off is
    // the literal's own terminator.
    const QByteArray withNul(kWithNul, sizeof kWithNul - 1);
    std::vector<QByteArray> exports = {
        "h\r\n\x83\x67\x83\x88\x83\x5e,\xb6\xc5,100,\"2,\x81,500\",60,x\r\n",
        "h\n\"a\x81\"\"b\",\x81,\x80\xa0\xfd,\"\x81,\x40\",\x81\r\n",
        "h\ra,b,c,d,e\r" + withNul + "1,2,3\r\n",
        "h\r\n" + lead + "," + lead + "\",\"" + lead + "\"\"\",x,y\n\n",
        "h\r\n\x93\xfa\x96\x7b,\x8a\x94\r\n",  // a short line in Japanese
    };
    // Exports whose lines are shared among threads, with a short line in the first
    // share, in the last, or none.
    for (const int shortLine : {0, 1000, 4990}) {
        QByteArray file = "h\r\n";
        for (int i = 1; i <= 5000; ++i) {
            file += i == shortLine
                        ? QByteArray("a,b\r\n")
                        : QByteArray::number(i) + ",\x93\xfa\x96\x7b," + QByteArray::number(i % 7) +
                              ",\"1," + QByteArray::number(i % 1000) + "\",5\r\n";
        }
        exports.push_back(file);
    }
    // Long lines whose wanted fields lie far apart: quotes opening or inside the fields
    // passed over, empty fields, a comma that ends the line, a line one field short.
    const QByteArray many = "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w";
    exports.push_back(
        "h\r\n" + many + ",\r\n" + many + ",x,y\r\n,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n" +
        "a\"b,c,d\"\"e,f,g,h,i,j,k,l,m,\"n,o\",p,q,r,s,t,u,v,w,x\r\n" +
        "0123456789abcdef,1,\"2\"\",\"\",3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\r\n" +
        "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t\r\n");
    // The highest position is 20, so a line needs 21 fields; the one from a to t has 20. Positions
    // are out of order and 20 serves two columns: the line from a to w gives code m, name d,
    // shares u, price h and dividend u.
    constexpr BrokerColumns kFarApart{12, 3, 20, 7, 20};
    for (const BrokerColumns& columns : {kFirstFive, kFarApart}) {
        for (const QByteArray& file : exports) {
            SCOPED_TRACE(file.left(200).toStdString());
            const QString path = writeFile(file);
            // Both ways get the same file, columns and kept cells and feed the same kind of
            // encoder, so a difference in the walks comes from how the lines were read.
            const QStringList bytes = walkOf([&](Utf8HoldingsEncoder& encoder) {
                // True means that the byte path took the file on; false leaves it to the text
                // path.
                EXPECT_TRUE(
                    writeBrokerHoldingsUtf8(textio::FileBytes(path), columns, kept, encoder));
            });
            const QStringList text = walkOf([&](Utf8HoldingsEncoder& encoder) {
                forEachBrokerHolding(textio::FileBytes(path), columns, kept, [&](GridRow& row) {
                    Utf8Cells cells;
                    cells.assign(row);
                    encoder.appendRow(cells);
                });
            });
            EXPECT_EQ(bytes, text);
        }
    }
    // An export with a byte-order mark, or in UTF-8 without one, is left to the text way.
    for (const QByteArray& file :
         {utf8WithMark("h\r\n1,2,3,4,5"), QStringLiteral("h\r\n1,日本,3,4,5").toUtf8()}) {
        QByteArray written;
        Utf8HoldingsEncoder encoder([&written](QByteArrayView piece) { written += piece; });
        EXPECT_FALSE(
            writeBrokerHoldingsUtf8(textio::FileBytes(writeFile(file)), kFirstFive, kept, encoder));
        // Called before the check, so that the comparison covers the encoder's complete output.
        encoder.finish();
        EXPECT_EQ(written, "\xEF\xBB\xBF");  // the mark that the encoder begins with, no row
    }
}

// A whole year of trades' worth of lines and more: every line lands in its own row, in
// order, numbered, with the price's separators gone; the lines differ in every field
// so that a row taken twice or skipped shows.
TEST_F(BrokerImport, AMillionLines) {
    constexpr int kLines = 1000000;
    // Runs from 1000 to 9999, so it has four digits for each i and one separator after the first
    // digit is the right grouping.
    const auto price = [](int i) { return QString::number(1000 + i % 9000); };
    QByteArray file = "code,name,shares,price,dividend\r\n";
    // Each line is shorter than 48 bytes, so the buffer is not reallocated while it grows.
    file.reserve(48 * kLines);
    for (int i = 1; i <= kLines; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray p = price(i).toLatin1();
        // For i = 1 the line is 1,N1,1,"1,001",1.5 and the grid must show the price as 1001.
        file += n + ",N" + n + ',' + QByteArray::number(i % 1000) + ",\"" + p.left(1) + ',' +
                p.mid(1) + "\"," + QByteArray::number(i % 97) + ".5\r\n";
    }
    HoldingsGrid grid = preparedGrid();
    importBrokerExport(grid, writeFile(file), kFirstFive);
    // Gives back the input's memory before the grid is walked.
    file.clear();

    // Fatal, since with a wrong row count the loop below would only repeat the same failure.
    ASSERT_EQ(grid.RowCount(), kLines + 1);
    EXPECT_EQ(grid.rowTexts(0), kCaptionRow);
    int wrongRows = 0;
    for (int i = 1; i <= kLines; ++i) {
        const QString n = QString::number(i);
        const GridRow expected = holdingRow(n, n, u'N' + n, QString::number(i % 1000), price(i),
                                            QString::number(i % 97) + QStringLiteral(".5"));
        // The counter rises only for a row that differs, thanks to the short circuit, and only the
        // first three are printed; the total is checked after the loop.
        if (grid.rowTexts(i) != expected && ++wrongRows <= 3)
            ADD_FAILURE() << "row " << i << ": "
                          << grid.Cells(kColName, i).toString().toStdString();
    }
    EXPECT_EQ(wrongRows, 0);
}

TEST_F(BrokerImport, MissingFileLeavesGridUntouched) {
    // The folder exists and only the name is wrong, so the open fails with ENOENT, the code the
    // expected message is built from.
    const QString path = writeFile("a,b,c,d,e\n") + QStringLiteral(".missing");
    expectFailure(path, kFirstFive, textio::cannotOpenError(path, ENOENT).message(), std::nullopt);
}

}  // namespace
}  // namespace imports
