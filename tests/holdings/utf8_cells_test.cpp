// A line read as UTF-8 bytes gives the cells that reading its text into a row gives, and
// writes them out as the row is written.
#include <gtest/gtest.h>

#include <QString>
#include <random>
#include <string>
#include <vector>

#include "holdings/comma_text.h"
#include "holdings/holdings_grid.h"
#include "holdings/utf8_holdings.h"

namespace holdings {
namespace {

void expectSameCells(const std::string& line) {
    Utf8Cells cells;
    cells.read(line);
    const GridRow row =
        rowFromCommaText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    for (GridColumn c : kGridColumns) {
        const std::string_view cell = cells.cell(c);
        EXPECT_EQ(QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size())), row[c])
            << "column " << c << " of [" << line << "]";
    }
    // Read only as far as a field: the same cells up to it, none after.
    for (int fields : {1, 6, 7}) {
        Utf8Cells first;
        first.read(line, fields);
        for (GridColumn c : kGridColumns)
            EXPECT_EQ(first.cell(c), c < fields ? cells.cell(c) : std::string_view())
                << "column " << c << " of the first " << fields << " of [" << line << "]";
    }
    // Written out again, as the holdings file writes the row.
    std::string written;
    cells.appendCommaText(written);
    if (cells.restWrittenAsRead(line)) {
        EXPECT_EQ(written.substr(written.find(',')), line.substr(line.find(',')))
            << "[" << line << "]";
    }
    EXPECT_EQ(QString::fromUtf8(written.data(), static_cast<qsizetype>(written.size())),
              formatCommaText(row))
        << "[" << line << "]";
}

TEST(Utf8Cells, ReadsLinesAsTheirTextReadsIntoARow) {
    for (const std::string& line : std::vector<std::string>{
             "", ",", " a,b", "0123456789abcdef,1,2,3,4,5,6,7,8,9,10,11",
             "0123456789abcdef0123456789,", "0123456789,abcdef0123456789, ",
             "1,2,3,4,5,6,7,8,9,\" \"", "a,b,c,d,e,f,g,h,\"i,j\",k,l,m,n,o,p",
             "abc,def,ghi jkl,mno,pqr,stu,vwx", std::string("abcdefgh,ijklmnop\0q,r,s,t", 25)}) {
        expectSameCells(line);
    }
    // Lines of fields long and short, quoted and plain, so that quotes, blanks, control
    // characters, a NUL, commas at the end and the tenth field fall anywhere in sixteen
    // bytes.
    const std::vector<std::string> pieces = {"",
                                             "a",
                                             "0123456789abcdef012",
                                             "\"q,1\"",
                                             "\" \"",
                                             "x y",
                                             "\"a\"\"b\"",
                                             "日本語",
                                             "\tz",
                                             "12.5",
                                             "\"open",
                                             "-",
                                             std::string("\0l", 2)};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> fieldCount(1, 14);
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        const int fields = fieldCount(random);
        for (int f = 0; f < fields; ++f)
            line += (f > 0 ? "," : "") + pieces[piece(random)];
        if (i % 5 == 0)
            line += ',';
        expectSameCells(line);
        if (HasFailure())
            return;
    }
}

// The lines this program writes are copied as they stand after their first field; any
// other line is written anew.
TEST(Utf8Cells, TellsWhereTheRestOfALineIsWrittenAsRead) {
    struct Case {
        std::string line;
        bool asRead;
    };
    const std::vector<Case> cases = {
        {"1,7203,\xe3\x83\x88,100,2500,60,6000,2.4,1.5,\" \"", true},
        {"12,a,b,c,d,e,f,g,h,i", true},
        {",a,b,c,d,e,f,g,h,\" \"", true},      // an empty first field
        {"1,a,b,c,d,e,f,g,h,", false},         // the last field empty: written as a blank
        {"1,a,b,c,d,e,f,g,h,\"i\"", false},    // quoted without need
        {"1,a,b,c,d,e,f,g,h,\" \",j", false},  // a field past the tenth, dropped
        {"1,a,b,c,d,e,f,g,h,i,j", false},
        {"1,a,b,c,d,e,f,g", false},  // too few fields
        {"1,a,b,c,\"d\",e,f,g,h,i", false},
        {"1,a,b,c,d e,f,g,h,i,j", false},
        {"\"1\",a,b,c,d,e,f,g,h,i", false},
    };
    for (const Case& c : cases) {
        Utf8Cells cells;
        cells.read(c.line);
        EXPECT_EQ(cells.restWrittenAsRead(c.line), c.asRead) << "[" << c.line << "]";
        expectSameCells(c.line);
    }
}

// In a table of twelve fields, lines of twelve are written as they are read, lines of ten
// are not, and the other way round; the first field counts too when the whole line is
// asked after.
TEST(Utf8Cells, TellsWhereALineIsWrittenAsReadInATableOfTwelveFields) {
    struct Case {
        std::string line;
        bool restAt10, restAt12, lineAt12;
    };
    const std::vector<Case> cases = {
        {"1,a,b,c,d,e,f,g,h,\" \"", true, false, false},
        {"1,a,b,c,d,e,f,g,h,i,NISA,\" \"", false, true, true},
        {"1,a,b,c,d,e,f,g,h,\" \",NISA,6", false, false, false},  // a blank in the middle
        {"1,a,b,c,d,e,f,g,h,i,j,k", false, true, true},
        {"\"1\",a,b,c,d,e,f,g,h,i,j,k", false, false, false},  // read the general way
        {",a,b,c,d,e,f,g,h,i,j,k", false, true, false},        // an empty first field: a blank
        {"1,a,b,c,d,e,f,g,h,i,j,k,l", false, false, false},    // a field past the twelfth
        {"1,a,b,c,d,e,f,g,h,i,j,", false, false, false},
    };
    for (const Case& c : cases) {
        Utf8Cells cells;
        cells.read(c.line);
        EXPECT_EQ(cells.restWrittenAsRead(c.line, kBasicFieldCount), c.restAt10) << c.line;
        EXPECT_EQ(cells.restWrittenAsRead(c.line, kGridColumnCount), c.restAt12) << c.line;
        EXPECT_EQ(cells.lineWrittenAsRead(c.line, kGridColumnCount), c.lineAt12) << c.line;
        std::string written;
        cells.appendCommaText(written, kGridColumnCount);
        if (c.lineAt12) {
            EXPECT_EQ(written, c.line);
        }
    }
}

}  // namespace
}  // namespace holdings
