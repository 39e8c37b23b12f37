/*
 * Saves holdings grids to comma-text files and loads them back, comparing bytes on the way out and
 * rows on the way in. The fixture gives a test its own temporary directory, into which it writes
 * raw bytes or saves a grid. Loads are compared through GridState, which also covers hidden rows,
 * and are cross-checked against the byte reader Utf8HoldingsText and the header readers, which
 * must agree with the full load. Failures are compared by the message of the thrown
 * textio::UserError. Saves that need dropped privileges, a full disk or a read-only file system
 * run in a child process, which hands its result back as a string.
 */
#include "holdings/holdings_file.h"
#include "holdings/pay_months.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "../textio/child_process.h"
#include "grid_test_util.h"
#include "holdings/column_captions.h"
#include "holdings/utf8_holdings.h"
#include "tests/file_bytes.h"
#include "tests/not_granted_here.h"
#include "textio/file_error.h"
#include "textio/text_decoding.h"

namespace holdings {
namespace {

// U+FEFF in UTF-8. Saves begin with it, and a load takes it off before the first cell.
const QByteArray kUtf8Mark("\xEF\xBB\xBF");
// What a load stores for an empty field between commas, as opposed to the empty string of a column
// that no field reaches.
const QString kBlank = QStringLiteral(" ");

// Cells after the last given text stay empty strings. The index is not checked, so a caller must
// pass no more texts than a GridRow has cells.
GridRow rowOf(std::initializer_list<QString> texts) {
    GridRow row{};
    int c = 0;
    for (const QString& t : texts)
        row[c++] = t;
    return row;
}

// What a load may change and must leave alone on failure.
struct GridState {
    // Rows shown, the fixed row included.
    int rowCount = 0;
    // Drops to 0 when a load leaves a single row, so it is compared along with the row count.
    int fixedRows = 0;
    GridCoord current;
    std::vector<GridRow> rows;  // shown and hidden rows alike
    // Compares the four members, so a changed hidden row makes two states differ even when the
    // visible table is the same.
    friend bool operator==(const GridState&, const GridState&) = default;
};

// Reaches past the at most five rows that the tests using GridState show, so that a load touching
// hidden rows is noticed.
constexpr int kRowsInspected = 12;

// Reading past RowCount is allowed: a row never written comes back as an empty GridRow.
GridState stateOf(const HoldingsGrid& grid) {
    GridState s{grid.RowCount(), grid.FixedRows(), grid.current(), {}};
    for (int r = 0; r < kRowsInspected; ++r)
        s.rows.push_back(grid.rowTexts(r));
    return s;
}

// gtest finds this by the argument's type and uses it when two states differ; cells are bracketed
// so that a blank can be told from an empty text.
void PrintTo(const GridState& s, std::ostream* os) {
    *os << "RowCount " << s.rowCount << " FixedRows " << s.fixedRows << " current ("
        << s.current.col << ',' << s.current.row << ")";
    for (const GridRow& row : s.rows) {
        *os << "\n  ";
        for (const QString& t : row)
            *os << '[' << t.toStdString() << ']';
    }
}

// A table as the user leaves it: captions, two holdings, shown rows 0..2 of 4 stored.
HoldingsGrid sampleGrid() {
    HoldingsGrid grid;
    // Fills row 0, whose first caption is empty: the saved header begins with a comma.
    writeColumnCaptions(grid);
    grid.setRowCount(3);
    const GridRow first = rowOf({"1", "7203", QStringLiteral("トヨタ自動車"), "100", "2500", "60",
                                 "6000", "2.4", "100", ""});
    for (GridColumn c : kGridColumns)
        grid.setCells(c, 1, first[c]);
    // Row 2 has one text for each reason to quote: a comma, a blank with a tab, quote marks, and a
    // lone blank that would otherwise read as a separator.
    grid.setCells(kColCode, 2, "a,b");
    grid.setCells(kColName, 2, "x y\tz");
    grid.setCells(kColShares, 2, "say \"hi\"");
    grid.setCells(kColUnitPrice, 2, kBlank);
    // The ideographic space U+3000 does not count as a blank in comma text, so this cell is saved
    // without quotes.
    grid.setCells(kColDividendPerShare, 2, QStringLiteral("\u3000株\u3000"));
    grid.setCells(kColFree, 2, QStringLiteral("メモ"));
    grid.setCells(kColCode, 3, "hidden");  // beyond RowCount
    return grid;
}

// Runs the operation and gives the message of the UserError it throws, or an empty string when it
// succeeds. Any other exception passes through and fails the test.
template <typename Operation>
QString failureOf(Operation&& operation) {
    try {
        operation();
    } catch (const textio::UserError& e) {
        return e.message();
    }
    return {};
}

// gtest builds a new fixture for each test, so a test starts with an empty directory, and
// QTemporaryDir removes it afterwards.
class HoldingsFileTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a directory.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name = QStringLiteral("Kabuledger.csv")) const {
        return dir_.filePath(name);
    }
    // Hidden and system files are listed too, so that a temporary file left behind by a save shows
    // up whatever its name.
    QStringList filesInDir() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir dir_;
};

// ---------------------------------------------------------------------------------
TEST_F(HoldingsFileTest, SaveWritesTheShownRowsAsCommaTextWithMarkAndCrLf) {
    SaveGridToCsv(sampleGrid(), path());
    // Ten fields a row, since no shown row has an account or pay months. The text of row 3 is
    // missing because that row lies beyond RowCount. A quote mark inside a quoted field is
    // doubled: say "hi" becomes "say ""hi""" in the file.
    const QByteArray expected =
        kUtf8Mark + QStringLiteral(
                        ",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,\r\n"
                        "1,7203,トヨタ自動車,100,2500,60,6000,2.4,100,\r\n"
                        ",\"a,b\",\"x y\tz\",\"say \"\"hi\"\"\",\" \",\u3000株\u3000,,,,メモ\r\n")
                        .toUtf8();
    EXPECT_EQ(readBytes(path()), expected);
}

// Ten empty fields need nine commas between them. An empty cell is written as nothing at all,
// unlike a cell holding one blank, which is written in quotes.
TEST_F(HoldingsFileTest, SaveOfAnEmptyRowIsNineCommas) {
    HoldingsGrid grid;
    grid.setRowCount(2);
    SaveGridToCsv(grid, path());
    EXPECT_EQ(readBytes(path()), kUtf8Mark + ",,,,,,,,,\r\n,,,,,,,,,\r\n");
}

TEST_F(HoldingsFileTest, SaveReplacesAnExistingFile) {
    // Far longer than the new text, so any rest of the old contents would show after it.
    writeBytes(path(), QByteArray(100000, 'x'));
    HoldingsGrid grid;
    grid.setRowCount(1);
    grid.setCells(kColNumber, 0, "a");
    SaveGridToCsv(grid, path());
    EXPECT_EQ(readBytes(path()), kUtf8Mark + "a,,,,,,,,,\r\n");
    // The save leaves nothing but its target in the directory.
    EXPECT_EQ(filesInDir(), QStringList{"Kabuledger.csv"});
}

// ---------------------------------------------------------------------------------
struct LoadCase {
    const char* what;
    QByteArray bytes;
    // Expected after the load; the grid shows five rows before it.
    int rowCount;
    // 1 when the file gives two rows or more, otherwise 0, because a table of one row has no fixed
    // row.
    int fixedRows;
    std::vector<GridRow> rows;  // the rows the lines fill, from row 0
};

TEST_F(HoldingsFileTest, LoadReadsEachLineIntoARow) {
    // Nine commas make ten fields, each loaded as one blank. The two columns that no field reaches
    // become empty strings.
    const GridRow allBlank = rowOf({" ", " ", " ", " ", " ", " ", " ", " ", " ", " "});
    // Some pairs differ in one detail. "a," has an empty second field, loaded as a blank, but "a,
    // " ends in blanks and gives no second cell. A single break at the end adds no row, while two
    // add an empty one. Twelve fields fill the row and further ones are left out. The text with
    // the NUL needs its length of 9 given, as a plain literal would end at the NUL; what follows
    // it on that line, ",c", is not loaded.
    const std::vector<LoadCase> cases = {
        {"nine commas", ",,,,,,,,,\r\n", 1, 0, {allBlank}},
        {"header of a new table",
         QStringLiteral(",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,\r\n")
             .toUtf8(),
         1,
         0,
         {rowOf({" ", QStringLiteral("銘柄No"), QStringLiteral("銘柄"), QStringLiteral("保有株数"),
                 QStringLiteral("取得単価"), QStringLiteral("予想1株配当"),
                 QStringLiteral("予想配当"), QStringLiteral("利回り"), QStringLiteral("割合%"),
                 " "})}},
        {"quoted texts",
         "h\r\n\"a,b\",\"c d\",\"e\tf\",\"say \"\"hi\"\"\",\" \"\r\n",
         2,
         1,
         {rowOf({"h"}), rowOf({"a,b", "c d", "e\tf", "say \"hi\"", " "})}},
        {"ideographic space and no-break space bare",
         QStringLiteral("\u3000株\u3000,\u00a0x\u007f\r\n").toUtf8(),
         1,
         0,
         {rowOf({QStringLiteral("\u3000株\u3000"), QStringLiteral("\u00a0x\u007f")})}},
        {"unquoted blank splits",
         "h\r\n1,a b,c\r\n",
         2,
         1,
         {rowOf({"h"}), rowOf({"1", "a", "b", "c"})}},
        {"twelve fields",
         "0,1,2,3,4,5,6,7,8,9,10,11\r\n",
         1,
         0,
         {rowOf({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"})}},
        {"more than twelve fields",
         "0,1,2,3,4,5,6,7,8,9,10,11,12,13\r\n",
         1,
         0,
         {rowOf({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"})}},
        {"trailing comma", "a,\r\n", 1, 0, {rowOf({"a", " "})}},
        {"trailing comma and blanks", "a,  \r\n", 1, 0, {rowOf({"a"})}},
        {"text after a closing quote", "\"a\"b,c\r\n", 1, 0, {rowOf({"a", "b", "c"})}},
        {"unclosed quote", "x,\"abc, d\r\n", 1, 0, {rowOf({"x", "abc, d"})}},
        {"leading blanks", "  \ta,b\r\n", 1, 0, {rowOf({"a", "b"})}},
        {"one break at the end", "a\r\nb\r\n", 2, 1, {rowOf({"a"}), rowOf({"b"})}},
        {"two breaks at the end", "a\r\nb\r\n\r\n", 3, 1, {rowOf({"a"}), rowOf({"b"}), GridRow{}}},
        {"no break at the end", "a\r\nb", 2, 1, {rowOf({"a"}), rowOf({"b"})}},
        {"CR, LF and CR LF", "a\rb\nc\r\n", 3, 1, {rowOf({"a"}), rowOf({"b"}), rowOf({"c"})}},
        {"blank line in between",
         "a\r\n   \r\nb\r\n",
         3,
         1,
         {rowOf({"a"}), GridRow{}, rowOf({"b"})}},
        {"NUL ends a line", QByteArray("a,b\0,c\r\nd", 9), 2, 1, {rowOf({"a", "b"}), rowOf({"d"})}},
        {"mark only", "", 1, 0, {}},
        {"header only", "h\r\n", 1, 0, {rowOf({"h"})}},
    };
    for (const LoadCase& c : cases) {
        HoldingsGrid grid = sampleGrid();
        grid.setRowCount(5);
        grid.setCells(kColName, 4, "stays");  // row 4 is written by no case
        // Taken before the load, so rows that the case does not fill are expected to keep their
        // texts. For the file with the mark only, that includes the header.
        GridState expected = stateOf(grid);
        expected.rowCount = c.rowCount;
        expected.fixedRows = c.fixedRows;
        for (size_t r = 0; r < c.rows.size(); ++r)
            expected.rows[r] = c.rows[r];
        // The current cell ends in column 1 of the first row below the header, or in row 0 when
        // that is the only row: two rows give min(1, 1) = 1.
        if (c.rowCount <= 1)
            expected.current = {1, 0};
        else
            expected.current = {1, std::min(1, c.rowCount - 1)};

        // The mark makes each case load as UTF-8, so only the cutting into lines and cells is
        // tested here.
        writeBytes(path(), kUtf8Mark + c.bytes);
        LoadGridFromCsv(grid, path());
        EXPECT_EQ(stateOf(grid), expected) << c.what;
    }
}

// The lines of text cut at CR LF, CR or LF, a break at the very end adding none.
std::vector<std::string> linesCutAtBreaks(const QByteArray& bytes) {
    // A plain byte-by-byte cut that serves as the reference for the reader under test. For
    // "a\r\r\nb" it gives "a", an empty line and "b".
    std::vector<std::string> lines;
    std::string line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') {
            line += bytes[i];
            continue;
        }
        // Pushed even when empty, since a break directly after another encloses an empty line.
        lines.push_back(line);
        line.clear();
        // CR LF is one break, so the LF is skipped; otherwise it would add an empty line.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    // Only a rest with text in it counts as a line, so "a\r\n" gives one line and an empty file
    // none.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The file read as its bytes gives its lines, without their breaks, and the rows that
// loading it gives: for every kind of break, and for files large enough to be cut into
// lines in parts at once, also where only the first part holds lines (CR alone never
// ends a part) and where the last line has no break.
TEST_F(HoldingsFileTest, TheFileReadAsBytesGivesItsLinesAndTheLoadedRows) {
    // 3 MiB without any break, so a cut of the file into parts finds no line end in it.
    const QByteArray longLine(3 << 20, 'x');
    QByteArray manyLines;
    for (int i = 0; i < 100000; ++i)
        manyLines += QByteArray::number(i) + (i % 3 == 0 ? "\r" : i % 3 == 1 ? "\n" : "\r\n");
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"CR, LF and CR LF", "a\rb\nc\r\n"},
        {"CR before CR LF", "a\r\r\nb"},
        {"empty lines", "\r\n\n\r\r\n"},
        {"no break at the end", "h\r\n1,2"},
        {"one line", "only"},
        {"nothing but the mark", ""},
        {"one long line", longLine},
        {"a long line with CR alone", "h\r" + longLine + "\rlast"},
        {"many lines, every kind of break", manyLines + "end"},
        {"many lines, a break at the end", manyLines},
    };
    for (const auto& [what, bytes] : cases) {
        writeBytes(path(), kUtf8Mark + bytes);
        const std::optional<Utf8HoldingsText> file = Utf8HoldingsText::read(path());
        // Stops here on failure, because the code below dereferences the optional.
        ASSERT_TRUE(file.has_value()) << what;
        std::vector<std::string> lines;
        for (int i = 0; i < file->lineCount(); ++i)
            lines.emplace_back(file->line(i));
        EXPECT_EQ(lines, linesCutAtBreaks(bytes)) << what;
        HoldingsGrid grid;
        LoadGridFromCsv(grid, path());
        QStringList read;
        // One object serves all lines of the file, so cells left over from a longer line before
        // would show up in the comparison.
        Utf8Cells cells;
        for (int i = 0; i < file->lineCount(); ++i) {
            cells.read(file->line(i));
            // Both sides are compared as comma text, so the cells read from bytes and those of the
            // loaded grid go through the same quoting.
            std::string line;
            cells.appendCommaText(line);
            read << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        }
        QStringList loaded;
        // A grid always has at least one row, even after a file without lines. That row came from
        // no line, so it is not counted.
        for (int row = 0; row < (file->lineCount() == 0 ? 0 : grid.RowCount()); ++row)
            loaded << grid.rowCommaText(row);
        EXPECT_EQ(read, loaded) << what;
    }
}

// A file saved in UTF-8 without a mark is read as its bytes too, as the same lines and
// rows that loading it gives; a file in code page 932, or of ASCII alone, is not. Large
// files are checked in parts at once: one character beyond ASCII, or one byte that is no
// UTF-8, in the last part alone decides.
TEST_F(HoldingsFileTest, AFileInUtf8WithoutAMarkIsReadAsBytesAndOneInCodePage932IsNot) {
    // The half-width kana and the kanji are in code page 932 as well, so the same text can be
    // encoded both ways and only its bytes decide how it is read.
    const QString text = QStringLiteral(",銘柄No,銘柄\r\n1,7203,トヨタ自動車\r\n2,6758,ｿﾆｰG\r\n");
    QByteArray ascii;
    // 27 bytes a line, 5.4 million in all, which puts the deciding characters of the mixed cases
    // far from the other end of the file.
    for (int i = 0; i < 200000; ++i)
        ascii += "1,7203,Toyota,100,2500,60\r\n";
    const struct {
        const char* what;
        QByteArray bytes;
        // Whether Utf8HoldingsText::read gives a value. When it gives none, the file is left to
        // the general load.
        bool asBytes;
    } cases[] = {
        {"UTF-8", text.toUtf8(), true},
        {"UTF-8 beyond ASCII in the last part only", ascii + text.toUtf8(), true},
        {"code page 932", textio::encodeCodePage932(text), false},
        {"ASCII alone", ascii, false},
        {"UTF-8 but one byte in the last part", text.toUtf8() + ascii + "\xFF", false},
        {"UTF-16", QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)(text), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path(), c.bytes);
        const std::optional<Utf8HoldingsText> file = Utf8HoldingsText::read(path());
        // Both directions matter: a file wrongly taken as bytes fails here just as one wrongly
        // refused.
        ASSERT_EQ(file.has_value(), c.asBytes);
        if (!file)
            continue;  // loaded the general way (LoadDecodesByTheMark)
        HoldingsGrid grid;
        LoadGridFromCsv(grid, path());
        std::vector<std::string> lines;
        for (int i = 0; i < file->lineCount(); ++i)
            lines.emplace_back(file->line(i));
        EXPECT_EQ(lines, linesCutAtBreaks(c.bytes));
        ASSERT_EQ(grid.RowCount(), file->lineCount());
        // The files read as bytes all end with the lines of text, so the last row is the same
        // whether 3 or 200003 rows were loaded.
        EXPECT_EQ(grid.rowTexts(grid.RowCount() - 1), rowOf({"2", "6758", QStringLiteral("ｿﾆｰG")}));
    }
}

// Without any line there is nothing to write into row 0, so the old header stays, while the row
// count falls to 1 and the fixed row is dropped.
TEST_F(HoldingsFileTest, AnEmptyFileLeavesOneRowThatKeepsItsTexts) {
    for (const QByteArray& bytes : {QByteArray(), kUtf8Mark}) {
        HoldingsGrid grid = sampleGrid();
        const GridRow header = grid.rowTexts(0);
        writeBytes(path(), bytes);
        LoadGridFromCsv(grid, path());
        EXPECT_EQ(grid.RowCount(), 1);
        EXPECT_EQ(grid.FixedRows(), 0);
        EXPECT_EQ(grid.rowTexts(0), header);
    }
}

TEST_F(HoldingsFileTest, LoadDecodesByTheMark) {
    // The ideographic space after the half-width kana must stay part of its cell in each encoding,
    // and the quoted blank must not split one.
    const QString text = QStringLiteral("銘柄,ｱｲ\u3000,\"a b\"\r\n①,\u2015,x\r\n");
    // QStringEncoder writes no mark by default, so the UTF-16 cases put theirs in front by hand.
    // The second and the last file have no mark and are told apart by their contents.
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"UTF-8", kUtf8Mark + text.toUtf8()},
        {"UTF-8 without a mark", text.toUtf8()},
        {"UTF-16LE", QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)(text)},
        {"UTF-16BE", QByteArray("\xFE\xFF") + QStringEncoder(QStringConverter::Utf16BE)(text)},
        {"code page 932", textio::encodeCodePage932(text)},
    };
    const GridRow first = rowOf({QStringLiteral("銘柄"), QStringLiteral("ｱｲ\u3000"), "a b"});
    const GridRow second = rowOf({QStringLiteral("①"), QStringLiteral("\u2015"), "x"});
    for (const auto& [name, bytes] : files) {
        writeBytes(path(), bytes);
        HoldingsGrid grid;
        LoadGridFromCsv(grid, path());
        EXPECT_EQ(grid.RowCount(), 2) << name;
        EXPECT_EQ(grid.rowTexts(0), first) << name;
        EXPECT_EQ(grid.rowTexts(1), second) << name;
    }
}

// A byte that code page 932 does not define reads as U+FFFD, which is no blank: the cells
// after it stay in their columns, and it comes back from a save and a load.
TEST_F(HoldingsFileTest, AByteTheCodePageDoesNotDefineStaysInItsCell) {
    // Without a mark and not valid UTF-8, this is read as code page 932. The byte 81 begins a
    // two-byte character there, but the comma after it cannot complete one, so it becomes U+FFFD
    // alone and the comma still separates. The three bytes FD FE FF give three U+FFFD.
    writeBytes(path(), "h\r\n1,a\x80z,\xA0,\x81,\xFD\xFE\xFF,s,t,u,v,w\r\n");
    HoldingsGrid grid;
    LoadGridFromCsv(grid, path());
    const GridRow expected =
        rowOf({"1", QStringLiteral("a\uFFFDz"), QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD"),
               QStringLiteral("\uFFFD\uFFFD\uFFFD"), "s", "t", "u", "v", "w"});
    EXPECT_EQ(grid.rowTexts(1), expected);
    // The save writes UTF-8 with a mark, so the second load takes another way to the same cells.
    SaveGridToCsv(grid, path());
    HoldingsGrid reloaded;
    LoadGridFromCsv(reloaded, path());
    EXPECT_EQ(reloaded.rowTexts(1), expected);
}

// One round trip turns empty cells of the basic columns into blanks; after that, saving and
// loading must change nothing more.
TEST_F(HoldingsFileTest, SaveLoadSaveIsStable) {
    const HoldingsGrid original = sampleGrid();
    SaveGridToCsv(original, path());
    const QByteArray firstSave = readBytes(path());

    HoldingsGrid loaded;
    LoadGridFromCsv(loaded, path());
    ASSERT_EQ(loaded.RowCount(), original.RowCount());
    for (int r = 0; r < original.RowCount(); ++r) {
        for (GridColumn c : kGridColumns) {
            // A table without account or pay months is written with the basic fields alone.
            const QString before = original.Cells(c, r).toString();
            // The ten-field file has no place for the added columns, so they stay empty, whereas
            // an empty basic cell comes back as a blank.
            const QString blank = isAddedColumn(c) ? QString() : kBlank;
            EXPECT_EQ(loaded.Cells(c, r).toString(), before.isEmpty() ? blank : before)
                << c << "," << r;
        }
    }

    SaveGridToCsv(loaded, path());
    const QByteArray secondSave = readBytes(path());
    EXPECT_NE(secondSave, firstSave);  // empty cells now carry a quoted blank
    // The second load reads the quoted blanks back as blanks, so the third save equals the second.
    LoadGridFromCsv(loaded, path());
    SaveGridToCsv(loaded, path());
    EXPECT_EQ(readBytes(path()), secondSave);
}

// ---------------------------------------------------------------------------------
TEST_F(HoldingsFileTest, LoadFailuresLeaveTheGridAsItWas) {
    // C3 begins a two-byte character and "(" cannot continue it; ED A0 80 would be the surrogate
    // U+D800, which UTF-8 does not allow. Both come after good lines, so a load that filled rows
    // as it went along would leave the grid changed.
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {kUtf8Mark + "a,b\r\nc,d\r\ne,\xC3(\r\n", textio::malformedUtf8Message()},
        {kUtf8Mark + "a,b\r\n\xED\xA0\x80", textio::malformedUtf8Message()},
    };
    for (const auto& [bytes, message] : cases) {
        HoldingsGrid grid = sampleGrid();
        const GridState before = stateOf(grid);
        writeBytes(path(), bytes);
        EXPECT_EQ(failureOf([&] { LoadGridFromCsv(grid, path()); }), message);
        EXPECT_EQ(stateOf(grid), before);
    }

    HoldingsGrid grid = sampleGrid();
    const GridState before = stateOf(grid);
    // The same rule when the file cannot be opened at all; the message names the path and the
    // system's reason.
    const QString missing = path("missing.csv");
    EXPECT_EQ(failureOf([&] { LoadGridFromCsv(grid, missing); }),
              textio::cannotOpenError(missing, ENOENT).message());
    EXPECT_EQ(stateOf(grid), before);
}

// The header row that an import keeps is row 0 of the loaded table, and reading it
// fails where the load fails. Read a line at a time, the file also tells whether that row
// stays fixed and whether a row after it may give pay months: in UTF-8 exactly when one
// does, in another encoding whenever there is such a row.
TEST_F(HoldingsFileTest, HeaderRowIsRowZeroOfTheLoad) {
    const QByteArray cp932Header("\x96\xBC,b\r\n1,2\r\n");  // 名,b in code page 932
    // Column 11, the twelfth field, decides about pay months. In "NISA,6" the quotes make one
    // field of two, so the line has eleven. "1""2"3 gives the cells 1"2 and 3, eleven fields in
    // all, while "1"2 gives 1 and 2, which makes twelve. A line that is the only one is the header
    // and gives no pay months, whatever it holds.
    for (const QByteArray& bytes :
         {kUtf8Mark + "h,\"a b\",c\r\n1,2\r\n2,3", kUtf8Mark, kUtf8Mark + "\r\n", QByteArray(),
          kUtf8Mark + "\r\nx", cp932Header, kUtf8Mark + "a,b\r\nc,d\r\ne,\xC3(\r\n",
          kUtf8Mark + "a,b\r\n\xED\xA0\x80", kUtf8Mark + "a\xC3\r\n",
          // A U+FEFF that begins the first cell is a character of it, not a second mark.
          kUtf8Mark + kUtf8Mark + "a,b\r\n1,2\r\n", kUtf8Mark + "\xEF\xBB\xBF\r\n",
          // Pay months, and lines of twelve fields without any.
          kUtf8Mark + "h\r\n1,2,3,4,5,6,7,8,9,10,NISA,6\r\n",
          kUtf8Mark + "h,,,,,,,,,,,入金月\r\n1,2,3,4,5,6,7,8,9,10,NISA,\r\n",
          kUtf8Mark + "h\r\n1,2,3,4,5,6,7,8,9,10,NISA,\" \xE3\x80\x80\"\r\n",
          kUtf8Mark + "h\r\n1,2,3,4,5,6,7,8,9,10,\"NISA,6\"\r\n",
          kUtf8Mark + "h\r\n1 2 3 4 5 6 7 8 9 10 NISA 3\r\n",
          kUtf8Mark + "h\r\n\"1\"\"2\"3,4,5,6,7,8,9,10,11,12\r\n",
          kUtf8Mark + "h\r\n\"1\"2,3,4,5,6,7,8,9,10,11,12\r\n",
          kUtf8Mark + "1,2,3,4,5,6,7,8,9,10,NISA,6\r\n",
          QByteArray("h\r\n1,2,3,4,5,6,7,8,9,10,11,\x82\x55\r\n"), QByteArray("h\r\n1,2\r\n")}) {
        SCOPED_TRACE(bytes.toStdString());
        writeBytes(path(), bytes);
        HoldingsGrid grid;
        // The outcome of the full load sets what the two shorter readers must do: give the same
        // message, or succeed where it is empty.
        const QString loadFailure = failureOf([&] { LoadGridFromCsv(grid, path()); });
        GridRow header;
        EXPECT_EQ(failureOf([&] { header = readHeaderRow(path()); }), loadFailure);
        TopOfTable top;
        EXPECT_EQ(failureOf([&] { top = readTopOfTable(path()); }), loadFailure);
        if (loadFailure.isEmpty()) {
            EXPECT_EQ(header, grid.rowTexts(0));
            EXPECT_EQ(top.header, grid.rowTexts(0));
            EXPECT_EQ(top.headerFixed, grid.FixedRows() > 0);
            bool givesPayMonths = false;
            // Starts below the header, as row 0 never counts towards pay months.
            for (int r = 1; r < grid.RowCount(); ++r)
                givesPayMonths =
                    givesPayMonths ||
                    readPayMonths(grid.Cells(kColPayMonths, r)).kind != PayMonths::Kind::None;
            // Among these files, those in UTF-8 are the ones that begin with the mark. The others
            // are held only to the rougher answer, whether there is a second row.
            const bool inUtf8 = bytes.startsWith(kUtf8Mark);
            EXPECT_EQ(top.mayGivePayMonths, inUtf8 ? givesPayMonths : grid.RowCount() > 1);
        }
    }
}

// The message expected when the target cannot be created: the path in the platform's own
// separators, then the reason.
QString createFailure(const QString& path, const QString& reason) {
    return QStringLiteral("ファイル \"") + QDir::toNativeSeparators(path) +
           QStringLiteral("\" を作成できません。") + reason;
}

TEST_F(HoldingsFileTest, SaveThatCannotCreateNamesPathAndReason) {
    const QString inMissingFolder = path("no such folder/Kabuledger.csv");
    EXPECT_EQ(failureOf([&] { SaveGridToCsv(sampleGrid(), inMissingFolder); }),
              createFailure(inMissingFolder, QStringLiteral("指定されたパスが見つかりません。")));
    // A save does not make the missing folder.
    EXPECT_FALSE(QFile::exists(inMissingFolder));

    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    EXPECT_EQ(failureOf([&] { SaveGridToCsv(sampleGrid(), path("folder")); }),
              createFailure(path("folder"), QStringLiteral("指定されたパスはフォルダーです。")));
}

#if KABULEDGER_CHILD_PROCESSES
TEST_F(HoldingsFileTest, SaveIntoAReadOnlyFolderLeavesTheOldFile) {
    const QByteArray old = kUtf8Mark + "old,,,,,,,,,\r\n";
    writeBytes(path(), old);
    writeBytes(path("other.csv"), old);
    // Read-only by its own bits, so that writing in place fails too, not only making a new file in
    // the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(path("other.csv")).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0555), 0);
    // As a user whom the permission bits bind: neither old file is writable for that
    // user, and the folder takes no new file.
    for (const QString& target : {path(), path("other.csv"), path("new.csv")}) {
        // The privileges are dropped in a child, so the test process keeps the rights it needs for
        // the next target and for cleaning up.
        const QString failure = textio::test::runInChild([&] {
            if (!textio::test::dropRootPrivileges())
                return QStringLiteral("could not drop privileges");
            return failureOf([&] { SaveGridToCsv(sampleGrid(), target); });
        });
        EXPECT_EQ(failure, createFailure(target, QStringLiteral("アクセスが拒否されました。")));
    }
    // A refused save must leave the old bytes and add no file, neither new.csv nor a temporary
    // one.
    EXPECT_EQ(readBytes(path()), old);
    EXPECT_EQ(readBytes(path("other.csv")), old);
    EXPECT_EQ(filesInDir(), (QStringList{"Kabuledger.csv", "other.csv"}));
}

// When the folder refuses a new file but the old one is writable, the save must still succeed by
// writing into that file.
TEST_F(HoldingsFileTest, SaveWhereTheFolderTakesNoNewFileWritesTheUsersOwnFileInPlace) {
    QTemporaryDir reference;
    ASSERT_TRUE(reference.isValid());
    // An ordinary save of the same grid elsewhere gives the bytes to expect.
    SaveGridToCsv(sampleGrid(), reference.filePath(QStringLiteral("Kabuledger.csv")));
    writeBytes(path(), kUtf8Mark + "old,,,,,,,,,\r\n");
    // The folder is root's, as an administrator leaves it; the file is the user's.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    // Done after the old contents are written, so that the file, but not its folder, belongs to
    // the user the child turns into.
    ASSERT_TRUE(textio::test::giveToUnprivilegedUser(path()));
    const QString failure = textio::test::runInChild([&] {
        if (!textio::test::dropRootPrivileges())
            return QStringLiteral("could not drop privileges");
        return failureOf([&] { SaveGridToCsv(sampleGrid(), path()); });
    });
    // An empty string means that the save threw no UserError in the child.
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(readBytes(path()), readBytes(reference.filePath(QStringLiteral("Kabuledger.csv"))));
    EXPECT_EQ(filesInDir(), QStringList{"Kabuledger.csv"});
}

// A grid whose file is far larger than the small disk used below.
HoldingsGrid largeGrid() {
    HoldingsGrid grid;
    grid.setRowCount(4000);
    // The name alone takes 51 bytes in UTF-8. With a blank, a number, quotes, nine commas and a
    // break, a row needs at least 66 bytes, so 4000 rows exceed 260000.
    for (int r = 0; r < grid.RowCount(); ++r)
        grid.setCells(kColName, r, QStringLiteral("三菱ＵＦＪフィナンシャル・グループ %1").arg(r));
    return grid;
}

TEST_F(HoldingsFileTest, SaveOnAFullDiskFailsAndLeavesTheOldFile) {
    const QByteArray old = kUtf8Mark + "old,,,,,,,,,\r\n";
    writeBytes(path(), old);
    const struct {
        // Which way of running out of space the child sets up before it saves.
        textio::test::FullDisk how;
        QString expected;  // when the file system could be mounted
    } cases[] = {
        {textio::test::FullDisk::SmallFileSystem,
         QStringLiteral("ストリームへの書き込みエラー: ディスクに十分な空き領域がありません。\n"
                        "old file whole\nfiller|Kabuledger.csv")},
        {textio::test::FullDisk::FileSizeLimit,
         QStringLiteral("ストリームへの書き込みエラー: ファイルが大きすぎます。\n"
                        "old file whole\nKabuledger.csv")},
    };
    for (const auto& c : cases) {
        const QString result = textio::test::runInChild([&] {
            // Filled only after the old file is in place, and in the child, so that the limit does
            // not bind the test process.
            const int reason = textio::test::fillDisk(dir_.path(), c.how);
            if (reason == 0)
                return QStringLiteral("the disk could not be filled");
            const QString failure = failureOf([&] { SaveGridToCsv(largeGrid(), path()); });
            // The old file and the listing are read while the disk is still full, then joined to
            // the message because the child hands back one string.
            return failure + u'\n' +
                   (readBytes(path()) == old ? "old file whole" : "old file changed") + u'\n' +
                   filesInDir().join(u'|');
        });
        // Without the right to mount, the size limit stands in for the small disk.
        EXPECT_EQ(result, result.contains(QStringLiteral("filler")) ? cases[0].expected
                                                                    : cases[1].expected);
    }
    // Checked once more from the test process, after the children have ended.
    EXPECT_EQ(readBytes(path()), old);
}

TEST_F(HoldingsFileTest, SaveOnAReadOnlyFileSystemCannotCreate) {
    const QString result = textio::test::runInChild([&] {
        // Mounting needs rights that not every system grants. The special result lets the test be
        // skipped instead of failing.
        if (!textio::test::mountPrivateTmpfs(dir_.path(), "size=64k"))
            return textio::test::kNotPossibleHere;
        // Mounted writable first and switched to read-only afterwards, before the save is tried.
        if (!textio::test::remountReadOnly(dir_.path()))
            return QStringLiteral("could not remount read-only");
        return failureOf([&] { SaveGridToCsv(sampleGrid(), path()); });
    });
    if (result == textio::test::kNotPossibleHere)
        SKIP_WHERE_NOT_GRANTED("this system allows no file system of a test's own");
    EXPECT_EQ(result,
              createFailure(path(), QStringLiteral("メディアは書き込み禁止になっています。")));
}
#endif

}  // namespace
}  // namespace holdings
