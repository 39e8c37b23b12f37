#include "holdings/packed_row.h"

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <string>
#include <vector>

#include "grid_test_util.h"

namespace holdings {
namespace {

// A row of ten texts, each `length` times its column's letter ("aaa", "bbb", ...).
GridRow rowOfTexts(int length) {
    GridRow row;
    for (GridColumn c : kGridColumns)
        row[c] = QString(length, QChar(u'a' + c));
    return row;
}

// Writing a run of cells at once gives the row that a setCell apiece gives, whether the
// block has room, grows, or the texts come from the row itself.
TEST(PackedRow, SetCellsAtOnceEqualsOneCellAtATime) {
    struct Case {
        const char* what;
        int length;  // of every text before
        GridColumn first;
        std::vector<QString> texts;
    };
    const std::vector<Case> cases = {
        {"shorter texts in place", 6, kColDividendPerShare, {"1", "", "22"}},
        {"longer texts that grow the block",
         2,
         kColDividendPerShare,
         {"12.5", "1234567890123", "123.45", "100.0"}},
        {"into an empty row", 0, kColExpectedDividend, {"7650", "2.55"}},
        {"every text emptied", 0, kColNumber, {""}},
        {"the first column", 3, kColNumber, {"longer first", "x"}},
        {"up to the last column", 3, kColYield, {"y", "share", "free text"}},
        {"every column", 1, kColNumber, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PackedRow expected(rowOfTexts(c.length));
        PackedRow row(rowOfTexts(c.length));
        std::vector<QStringView> views;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            expected.setCell(GridColumn(c.first + static_cast<int>(i)), c.texts[i]);
            views.push_back(c.texts[i]);
        }
        row.setCells(c.first, views);
        EXPECT_EQ(row.toGridRow(), expected.toGridRow());
        EXPECT_EQ(row.isEmpty(), expected.isEmpty());
    }
}

TEST(PackedRow, SetCellsTakesTextsFromTheRowItself) {
    for (const int length : {1, 40}) {  // with room in the block, and without
        PackedRow row(rowOfTexts(4));
        row.setCell(kColDividendPerShare, QString(length, u'5') + QStringLiteral("  "));
        GridRow expected = row.toGridRow();
        const QStringView perShare = row.cell(kColDividendPerShare);
        const QStringView code = row.cell(kColCode);
        const QStringView texts[] = {perShare.first(length), code, perShare};
        expected[kColDividendPerShare] = perShare.first(length).toString();
        expected[kColExpectedDividend] = code.toString();
        expected[kColYield] = perShare.toString();
        row.setCells(kColDividendPerShare, texts);
        EXPECT_EQ(row.toGridRow(), expected) << length;
    }
}

// The row's line in UTF-8 is its comma text encoded as the file's encoder encodes it:
// quoted fields, doubled quotes, Japanese text, pairs and lone surrogates beside quotes.
TEST(PackedRow, CommaTextInUtf8IsTheEncodedCommaText) {
    const QString lone = QString(QChar(0xD83D));
    const std::vector<GridRow> rows = {
        GridRow{"1", "7203", "トヨタ", "100", "2,500", "60", "6000", "2.4", "", " "},
        GridRow{"say \"hi\"", "a\rb", QString::fromUtf16(u"😀"), lone + "\"", "\"" + lone, lone,
                "x" + lone + ",", "", "\t", "　"},
        GridRow{},
    };
    for (const GridRow& texts : rows) {
        const PackedRow row(texts);
        QString utf16;
        row.appendCommaText(utf16);
        QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QByteArray expected = encoder.encode(utf16);
        std::string utf8 = "kept";
        row.appendCommaText(utf8);
        EXPECT_EQ(utf8, "kept" + expected.toStdString()) << utf16.toStdString();
    }
}

}  // namespace
}  // namespace holdings
