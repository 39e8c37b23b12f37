#pragma once

#include <QFont>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The advances, in 1/64 pixel as the font engine keeps them, of the ASCII characters a
// font lays out one by one; zero for every other character.
//
// Laying characters out one by one means: they come from one font file that has no
// legacy kerning or AAT layout table, and none of the OpenType substitution or
// positioning lookups that shaping a run of common-script characters left to right
// applies can start at one of them. A run of such characters is then shaped glyph by
// glyph, each with its own advance, and the text's width is the rounded sum of those
// advances. The characters looked at are the digits and the signs numbers are written
// with; the digits count only together.
using AsciiAdvances = std::array<qint64, 128>;
AsciiAdvances advancesLaidOutOneByOne(const QFont& font);

// Measures many cell texts in one font, each giving exactly what `measure` gives, for
// fitting the columns of a large table. Two things make it fast:
// - a text made only of characters the font lays out one by one (above) is added up
//   from their advances;
// - any other text is measured once, however often it occurs.
class CellTextWidth {
public:
    using Measure = std::function<int(const QString&)>;

    // `measure` must give the width of a text in `font` as QFontMetrics does.
    CellTextWidth(const QFont& font, Measure measure);

    int operator()(QStringView text);

    // True when a text made of `characters` alone is added up rather than measured.
    bool addsUp(QStringView characters) const;

private:
    // Looks texts up by view, so a text measured before costs no copy.
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const {
            return std::hash<std::u16string_view>{}(text);
        }
    };

    std::optional<int> addedUp(QStringView text) const;

    Measure measure_;
    AsciiAdvances advances_;
    std::unordered_map<std::u16string, int, ViewHash, std::equal_to<>> measured_;
};
