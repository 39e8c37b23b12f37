#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <optional>

// Measures many cell texts in one font, each giving exactly what `measure` gives, for
// fitting the columns of a large table. Two things make it fast:
// - a text made only of the ASCII digits 0-9 is added up from the digits' advances,
//   when the font is shown to lay digits out one by one (below);
// - any other text is measured once, however often it occurs.
//
// Laying digits out one by one means: the ten digits come from one font file that has
// no legacy kerning or AAT layout table, and none of the OpenType substitution or
// positioning lookups that shaping a run of common-script characters left to right
// applies can start at a digit. A run of digits is then shaped glyph by glyph, each
// with its own advance, and the text's width is the rounded sum of those advances.
class CellTextWidth {
public:
    using Measure = std::function<int(const QString&)>;

    // `measure` must give the width of a text in `font` as QFontMetrics does.
    CellTextWidth(const QFont& font, Measure measure);

    int operator()(QStringView text);

    // True when digit runs are added up rather than measured.
    bool addsUpDigits() const { return digitAdvances_.has_value(); }

private:
    Measure measure_;
    // Each digit's advance in 1/64 pixel, as the font engine keeps it.
    std::optional<std::array<qint64, 10>> digitAdvances_;
    QHash<QString, int> measured_;
};

// The advances of the digits 0-9 in 1/64 pixel when the font lays digits out one by
// one (see above); nothing when that cannot be shown.
std::optional<std::array<qint64, 10>> digitAdvancesWhenLaidOutOneByOne(const QFont& font);
