/*
 * Decides once, when a CellTextWidth is built, whether digit widths may be added up, then answers
 * each text from the ten advances or from a cache that `measure` fills. For the decision Qt lays
 * the digits out, and HarfBuzz, fed the same font's tables, plans the shaping so that its lookups
 * can be checked against the digit glyphs. Whenever a check fails there are no advances, and digit
 * runs are measured like other texts. The cache has no lock and keeps each distinct text for the
 * object's lifetime.
 */
#include "cell_text_width.h"

#include <hb-ot.h>
#include <hb.h>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Longer digit runs are left to `measure`, which may treat huge texts its own way.
constexpr qsizetype kMaxAddedUpDigits = 4096;

bool isDigitRun(QStringView text) {
    if (text.isEmpty() || text.size() > kMaxAddedUpDigits)
        return false;
    for (const QChar c : text) {
        // Full-width and other Unicode digits must fail here, because the advances are indexed by
        // the distance from '0'.
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    }
    return true;
}

// Hands HarfBuzz the tables of the font file Qt laid the digits out with.
hb_blob_t* tableOfRawFont(hb_face_t*, hb_tag_t tag, void* rawFont) {
    // A tag holds its first letter in the top byte: 0x47535542 gives 'G', 'S', 'U', 'B'.
    const char name[4] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16),
                          static_cast<char>(tag >> 8), static_cast<char>(tag)};
    // The blob only points at these bytes, so they stay on the heap until HarfBuzz releases the
    // blob and calls the deleter below.
    auto* bytes = new QByteArray(static_cast<QRawFont*>(rawFont)->fontTable(name));
    return hb_blob_create(bytes->constData(), static_cast<unsigned>(bytes->size()),
                          HB_MEMORY_MODE_READONLY, bytes,
                          [](void* held) { delete static_cast<QByteArray*>(held); });
}

struct FaceDeleter {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct SetDeleter {
    void operator()(hb_set_t* set) const { hb_set_destroy(set); }
};
using Face = std::unique_ptr<hb_face_t, FaceDeleter>;
using Set = std::unique_ptr<hb_set_t, SetDeleter>;

constexpr hb_tag_t kLayoutTables[] = {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS};

// Every language a run of common-script text may be shaped for: none, the process's
// default, and each language system the font has for such text.
std::vector<hb_language_t> languagesToCover(hb_face_t* face) {
    std::vector<hb_language_t> languages = {HB_LANGUAGE_INVALID, hb_language_get_default()};
    for (const hb_tag_t table : kLayoutTables) {
        unsigned scriptIndex = 0;
        if (!hb_ot_layout_table_find_script(face, table, HB_OT_TAG_DEFAULT_SCRIPT, &scriptIndex))
            continue;
        hb_tag_t tags[64];
        // Goes in as the room in `tags` and comes back as the number of tags written.
        unsigned count = 64;
        hb_ot_layout_script_get_language_tags(face, table, scriptIndex, 0, &count, tags);
        for (unsigned i = 0; i < count; ++i)
            languages.push_back(hb_ot_tag_to_language(tags[i]));
    }
    return languages;
}

// True when a lookup of `table` that shaping common-script text left to right may apply
// can start at one of the glyphs.
bool anyLookupStartsAt(hb_face_t* face, const QList<quint32>& glyphs, bool kerning) {
    // Kerning follows the font's setting over the whole run, 0 to ~0u; switched off, the feature
    // brings no lookups into the plan.
    const hb_feature_t kern = {HB_TAG('k', 'e', 'r', 'n'), kerning ? 1u : 0u, 0, ~0u};
    const char* const shapers[] = {"ot", nullptr};
    for (const hb_language_t language : languagesToCover(face)) {
        hb_segment_properties_t props = HB_SEGMENT_PROPERTIES_DEFAULT;
        props.direction = HB_DIRECTION_LTR;
        props.script = HB_SCRIPT_COMMON;
        props.language = language;
        hb_shape_plan_t* plan = hb_shape_plan_create(face, &props, &kern, 1, shapers);
        for (const hb_tag_t table : kLayoutTables) {
            const Set lookups(hb_set_create());
            hb_ot_shape_plan_collect_lookups(plan, table, lookups.get());
            // Starting from HB_SET_VALUE_INVALID makes hb_set_next give the first member; it
            // returns false after the last.
            for (hb_codepoint_t index = HB_SET_VALUE_INVALID; hb_set_next(lookups.get(), &index);) {
                const Set input(hb_set_create());
                // Only input glyphs are collected, not context or output. They include later
                // glyphs of a matched sequence, so a digit in second place also counts, which errs
                // towards measuring.
                hb_ot_layout_lookup_collect_glyphs(face, table, index, nullptr, input.get(),
                                                   nullptr, nullptr);
                for (const quint32 glyph : glyphs) {
                    if (hb_set_has(input.get(), glyph)) {
                        // The plan is a bare pointer, so both ways out of the loop body have to
                        // destroy it.
                        hb_shape_plan_destroy(plan);
                        return true;
                    }
                }
            }
        }
        hb_shape_plan_destroy(plan);
    }
    return false;
}

}  // namespace

std::optional<std::array<qint64, 10>> digitAdvancesWhenLaidOutOneByOne(const QFont& font) {
    // Spacing is added per character and switches ligatures off: not worth following.
    if (font.letterSpacing() != 0 || font.wordSpacing() != 0)
        return std::nullopt;
    const QString digits = QStringLiteral("0123456789");
    QTextLayout layout(digits, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // Several runs can mean that a fallback font supplied some digits, and a count other than ten
    // that glyphs were joined or split; one font's tables would then prove nothing.
    if (runs.size() != 1 || runs.front().glyphIndexes().size() != digits.size())
        return std::nullopt;
    // Declared before `face`, which reads tables through its address and so has to be destroyed
    // first.
    QRawFont rawFont = runs.front().rawFont();
    // These tables can move or replace glyphs outside the GSUB and GPOS lookups examined below.
    for (const char* table : {"kern", "kerx", "morx", "mort", "trak"}) {
        if (!rawFont.fontTable(table).isEmpty())
            return std::nullopt;
    }
    const Face face(hb_face_create_for_tables(tableOfRawFont, &rawFont, nullptr));
    if (anyLookupStartsAt(face.get(), runs.front().glyphIndexes(), font.kerning()))
        return std::nullopt;

    const QFontMetricsF metrics(font);
    std::array<qint64, 10> advances{};
    for (int d = 0; d < 10; ++d) {
        // An advance of 7.25 pixels becomes 464 units. A product that is not whole could not be
        // summed exactly, so it rules adding up out.
        const double units = metrics.horizontalAdvance(QString(digits.at(d))) * 64;
        if (units <= 0 || units != std::floor(units))
            return std::nullopt;
        advances[d] = static_cast<qint64>(units);
    }
    return advances;
}

CellTextWidth::CellTextWidth(const QFont& font, Measure measure)
    : measure_(std::move(measure)), digitAdvances_(digitAdvancesWhenLaidOutOneByOne(font)) {}

int CellTextWidth::operator()(QStringView text) {
    if (digitAdvances_ && isDigitRun(text)) {
        // Two digits of 464 units make 928, and (928 + 32) >> 6 is 15 pixels; rounding each 7.25
        // first would give 14.
        qint64 units = 0;
        for (const QChar c : text)
            units += (*digitAdvances_)[c.unicode() - u'0'];
        // Rounded to whole pixels the way the font engine rounds its fixed-point sums.
        return static_cast<int>((units + 32) >> 6);
    }
    // The key needs its own copy of the characters, as the view may not outlive the call. Empty
    // text also comes this way.
    const QString key = text.toString();
    auto found = measured_.constFind(key);
    if (found == measured_.cend())
        found = measured_.insert(key, measure_(key));
    return *found;
}
