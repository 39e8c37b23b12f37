#include "cell_text_width.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <cmath>

#include "font_layout_rules.h"

namespace {

// Longer texts are left to `measure`, which may treat huge texts its own way.
constexpr qsizetype kMaxAddedUp = 4096;

// The characters whose advances may be added up: the digits, which count only together,
// and the signs numbers are written with.
const QString kDigits = QStringLiteral("0123456789");
const QString kNumberSigns = QStringLiteral(",.-+%");

// The glyph run `characters` are laid out as in `font`, when it is one run of one glyph
// per character.
std::optional<QGlyphRun> laidOutAsOneRun(const QString& characters, const QFont& font) {
    QTextLayout layout(characters, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs.front().glyphIndexes().size() != characters.size())
        return std::nullopt;
    return runs.front();
}

// A text's advance in 1/64 pixel; nothing when the font keeps it otherwise.
std::optional<qint64> advanceUnits(const QFontMetricsF& metrics, const QString& text) {
    const double units = metrics.horizontalAdvance(text) * 64;
    if (units <= 0 || units != std::floor(units))
        return std::nullopt;
    return static_cast<qint64>(units);
}

// `advances` without the signs that some neighbour moves closer or further: every pair
// of the characters left is measured as wide as its two advances. Nothing when two
// digits are adjusted.
AsciiAdvances withoutAdjustedPairs(AsciiAdvances advances, const QString& characters,
                                   const QFontMetricsF& metrics) {
    const auto drop = [&](QChar c) {
        advances[c.unicode()] = 0;
        return !kDigits.contains(c);
    };
    for (const QChar a : characters) {
        for (const QChar b : characters) {
            if (advances[a.unicode()] == 0 || advances[b.unicode()] == 0)
                continue;
            if (advanceUnits(metrics, QString(a) + b) ==
                advances[a.unicode()] + advances[b.unicode()])
                continue;
            if (!drop(kDigits.contains(a) ? b : a))
                return {};
        }
    }
    return advances;
}

}  // namespace

AsciiAdvances advancesLaidOutOneByOne(const QFont& font) {
    // Spacing is added per character and switches ligatures off: not worth following.
    if (font.letterSpacing() != 0 || font.wordSpacing() != 0)
        return {};
    // The signs join the digits only when the font lays them out in the digits' run.
    const QString withSigns = kDigits + kNumberSigns;
    std::optional<QGlyphRun> run = laidOutAsOneRun(withSigns, font);
    const QString characters = run ? withSigns : kDigits;
    if (!run)
        run = laidOutAsOneRun(kDigits, font);
    if (!run)
        return {};
    const std::optional<QSet<quint32>> beyond =
        glyphsBeyondPairAdjustment(run->rawFont(), run->glyphIndexes(), font.kerning());
    if (!beyond)
        return {};

    const QFontMetricsF metrics(font);
    AsciiAdvances advances{};
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QChar c = characters.at(i);
        const std::optional<qint64> units = advanceUnits(metrics, QString(c));
        if (units && !beyond->contains(run->glyphIndexes().at(i)))
            advances[c.unicode()] = *units;
        else if (kDigits.contains(c))
            return {};
    }
    return withoutAdjustedPairs(advances, characters, metrics);
}

CellTextWidth::CellTextWidth(const QFont& font, Measure measure)
    : measure_(std::move(measure)), advances_(advancesLaidOutOneByOne(font)) {}

bool CellTextWidth::addsUp(QStringView characters) const {
    return addedUp(characters).has_value();
}

std::optional<int> CellTextWidth::addedUp(QStringView text) const {
    if (text.isEmpty() || text.size() > kMaxAddedUp)
        return std::nullopt;
    qint64 units = 0;
    for (const QChar c : text) {
        if (c.unicode() >= advances_.size() || advances_[c.unicode()] == 0)
            return std::nullopt;
        units += advances_[c.unicode()];
    }
    // Rounded to whole pixels the way the font engine rounds its fixed-point sums.
    return static_cast<int>((units + 32) >> 6);
}

int CellTextWidth::operator()(QStringView text) {
    if (const std::optional<int> width = addedUp(text))
        return *width;
    const std::u16string_view key(text.utf16(), static_cast<std::size_t>(text.size()));
    auto found = measured_.find(key);
    if (found == measured_.end())
        found = measured_.emplace(key, measure_(text.toString())).first;
    return found->second;
}
