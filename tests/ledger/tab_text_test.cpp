/*
 * Checks the conversion between tab-separated text, as spreadsheets exchange it, and a table of
 * cells. The parsing and formatting tests share one case type, read from text to rows in the first
 * and from rows to text in the second. Parsing accepts more than formatting produces, such as CR
 * line ends or a quote never closed, so the last test joins the two in one direction: format, then
 * parse.
 */
#include "ledger/tab_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/holdings/grid_test_util.h"

namespace ledger {
namespace {

struct ParseCase {
    const char* what;
    QString text;
    TabTable rows;
};

TEST(ParseTabText, Cases) {
    // A QString made from a plain literal would end at the NUL, so the character is added on its
    // own.
    const QChar nul(u'\0');
    const std::vector<ParseCase> cases = {
        {"empty text", "", {}},
        {"one cell", "a", {{"a"}}},
        {"one line break: one empty cell", "\n", {{""}}},
        {"cells and rows, LF", "a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
        {"CR LF as a spreadsheet on Windows writes it",
         "a\tb\r\nc\td\r\n",
         {{"a", "b"}, {"c", "d"}}},
        {"CR alone", "a\rb", {{"a"}, {"b"}}},
        {"no line break after the last row", "a\nb", {{"a"}, {"b"}}},
        {"empty cells", "\ta\t\n\t\t\n", {{"", "a", ""}, {"", "", ""}}},
        {"rows of different lengths", "a\nb\tc\td\n", {{"a"}, {"b", "c", "d"}}},
        {"an empty row in between", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"a quoted cell with a tab", "\"a\tb\"\tc\n", {{"a\tb", "c"}}},
        {"a quoted cell with a line break loses it",
         "\"line1\nline2\"\tx\n",
         {{"line1line2", "x"}}},
        {"a quoted cell with CR LF loses it", "\"1\r\n2\"\n", {{"12"}}},
        {"doubled quotes in a quoted cell", "\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
        {"text after the closing quote is kept", "\"a\"b\tc\n", {{"ab", "c"}}},
        {"a quote inside an unquoted cell is text", "5\"\t6\"7\n", {{"5\"", "6\"7"}}},
        {"an opening quote never closed is text", "\"abc\tdef\n", {{"\"abc", "def"}}},
        {"an empty quoted cell", "\"\"\tx\n", {{"", "x"}}},
        {"NUL is removed", QStringLiteral("a") + nul + QStringLiteral("b\n"), {{"ab"}}},
        {"blanks are kept", " a \t b\n", {{" a ", " b"}}},
        {"Japanese text", "トヨタ\t7203\n", {{"トヨタ", "7203"}}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseTabText(c.text), c.rows);
    }
}

// Quoting wraps the cell and doubles the quotes inside: 5" has one quote, which becomes two, and
// the pair around it makes "5""" in the text.
TEST(FormatTabText, Cases) {
    const std::vector<ParseCase> cases = {
        {"nothing", "", {}},
        {"rows end with LF", "a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
        {"empty cells", "\t\n", {{"", ""}}},
        {"a tab is quoted", "\"a\tb\"\n", {{"a\tb"}}},
        {"quotes are quoted and doubled", "\"5\"\"\"\tx\n", {{"5\"", "x"}}},
        {"a line break is quoted", "\"a\nb\"\n", {{"a\nb"}}},
        {"blanks and commas are not quoted", " a,b \n", {{" a,b "}}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(formatTabText(c.rows), c.text);
    }
}

TEST(TabText, FormattedCellsReadBackUnchanged) {
    // No cell here holds a line break: formatting would quote it, but parsing drops line breaks
    // inside quotes, so "a\nb" would come back as "ab".
    const TabTable rows = {
        {"plain", "", "\"quoted\"", "tab\tin", " blank "},
        {"\"", "\"\"", "a\"b", "銘柄", ","},
        {""},
    };
    EXPECT_EQ(parseTabText(formatTabText(rows)), rows);
}

}  // namespace
}  // namespace ledger
