#include "display_width.h"

#include <gtest/gtest.h>

#include <QString>

namespace cli {
namespace {

struct WidthCase {
    const char16_t* text;
    int cells;
};

// Characters from the edges of the wide ranges and from their neighbours.
const WidthCase kCases[] = {
    {u"", 0},
    {u"AB 1.5", 6},
    {u"トヨタ自動車", 12},             // katakana and kanji
    {u"ｿﾆｰ", 3},                       // half-width katakana stay narrow
    {u"ＵＦＪ！", 8},                  // full-width forms FF01..FF60
    {u"\uFF61\uFFE0", 3},              // half-width point, full-width cent
    {u"\u3000", 2},                    // ideographic space
    {u"\u303F", 1},                    // just after the CJK symbols
    {u"\u1100\u1160", 3},              // Hangul leading jamo wide, vowel jamo not
    {u"\uAC00\uD7A3\uD7A4", 5},        // Hangul syllables end at D7A3
    {u"\u4E00\u9FFF\uA48C\uA48D", 7},  // CJK ideographs up to Yi, A48D is not
    {u"e\u0301", 1},                   // combining acute accent
    {u"\u304B\u3099", 2},              // か with a combining voiced mark
    {u"a\u200Db", 2},                  // zero-width joiner
    {u"\u00E9\u00A9\u00B1", 3},        // Latin-1 letters and signs
    {u"\u25CB\u203B", 2},              // ambiguous: one cell
    {u"\U0001F600\U0001F3FB", 4},      // emoji and skin tone modifier
    {u"\U00020B9F", 2},                // CJK extension B, a surrogate pair
    {u"\U0001F321", 1},                // a narrow pictograph between wide ones
};

TEST(DisplayWidthTest, CountsWideCharactersTwiceAndMarksNever) {
    for (const WidthCase& c : kCases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(displayWidth(text), c.cells) << text.toStdString();
    }
    // A lone surrogate counts one cell, like any other code point it cannot name.
    const char16_t lone[] = {0xD800, u'x'};
    EXPECT_EQ(displayWidth(QStringView(lone, 2)), 2);
}

}  // namespace
}  // namespace cli
