/*
 * Works out which glyphs of a font cannot be measured by adding up single advances and pair
 * adjustments. The tables of the Qt font are handed to HarfBuzz, which tells what lookups it would
 * apply to left-to-right common-script text in the languages to cover. GPOS lookups that read as
 * single or pair adjustments are left out, and the input glyphs of the others are gathered in one
 * set. A glyph asked about is reported when it is in that set or has a class other than base or
 * unclassified.
 */
#include "font_layout_rules.h"

#include <hb-ot.h>
#include <hb.h>

#include <QByteArray>
#include <memory>
#include <vector>

namespace {

// Hands HarfBuzz the tables of a font file Qt laid text out with.
hb_blob_t* tableOfRawFont(hb_face_t*, hb_tag_t tag, void* rawFont) {
    // The tag is unpacked from its high byte down: 0x47504F53 gives 'G', 'P', 'O', 'S'.
    const char name[4] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16),
                          static_cast<char>(tag >> 8), static_cast<char>(tag)};
    // The blob points into this array without copying it, so the array must live on the heap until
    // HarfBuzz runs the blob's destroy callback, which deletes it.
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
    // A language may end up here twice, once from each table. That costs a repeated plan but
    // changes nothing, because the lookups found are collected in a set.
    std::vector<hb_language_t> languages = {HB_LANGUAGE_INVALID, hb_language_get_default()};
    for (const hb_tag_t table : kLayoutTables) {
        unsigned scriptIndex = 0;
        if (!hb_ot_layout_table_find_script(face, table, HB_OT_TAG_DEFAULT_SCRIPT, &scriptIndex))
            continue;
        hb_tag_t tags[64];
        unsigned count = 64;
        // `count` goes in as the array's capacity and comes back as the number of tags written,
        // which bounds the loop below.
        hb_ot_layout_script_get_language_tags(face, table, scriptIndex, 0, &count, tags);
        for (unsigned i = 0; i < count; ++i)
            languages.push_back(hb_ot_tag_to_language(tags[i]));
    }
    return languages;
}

// The lookups shaping common-script text left to right may apply, in `table`.
Set lookupsApplied(hb_face_t* face, hb_tag_t table, bool kerning) {
    Set lookups(hb_set_create());
    // The feature is given even when kerning is off, because HarfBuzz applies it to horizontal
    // text by default. The range 0 to ~0u covers the whole run.
    const hb_feature_t kern = {HB_TAG('k', 'e', 'r', 'n'), kerning ? 1u : 0u, 0, ~0u};
    const char* const shapers[] = {"ot", nullptr};
    for (const hb_language_t language : languagesToCover(face)) {
        hb_segment_properties_t props = HB_SEGMENT_PROPERTIES_DEFAULT;
        props.direction = HB_DIRECTION_LTR;
        props.script = HB_SCRIPT_COMMON;
        props.language = language;
        hb_shape_plan_t* plan = hb_shape_plan_create(face, &props, &kern, 1, shapers);
        // Adds to the set without clearing it, so the result is the union over all the languages.
        hb_ot_shape_plan_collect_lookups(plan, table, lookups.get());
        hb_shape_plan_destroy(plan);
    }
    return lookups;
}

// A big-endian 16-bit number of a font table; nothing past its end.
std::optional<unsigned> uint16At(const QByteArray& table, qsizetype at) {
    if (at < 0 || at + 2 > table.size())
        return std::nullopt;
    // The bytes go through uchar because char may be signed: 0x01 0x90 must read as 400, without
    // the sign of 0x90 spreading into the higher bits.
    return (static_cast<unsigned>(static_cast<uchar>(table[at])) << 8) |
           static_cast<uchar>(table[at + 1]);
}

constexpr unsigned kSingleAdjustment = 1;
constexpr unsigned kPairAdjustment = 2;
constexpr unsigned kPositioningExtension = 9;

// The type of positioning lookup `index` of a GPOS table, looked up through an
// extension; nothing when the table cannot be read.
std::optional<unsigned> positioningLookupType(const QByteArray& gpos, unsigned index) {
    // The header keeps the lookup list's offset at byte 8. The list is a 2-byte count followed by
    // 2-byte offsets counted from the list's own start: with the list at 100, the offset of lookup
    // 3 is read at 108.
    const std::optional<unsigned> list = uint16At(gpos, 8);
    if (!list)
        return std::nullopt;
    const std::optional<unsigned> offset = uint16At(gpos, *list + 2 + 2 * qsizetype{index});
    if (!offset)
        return std::nullopt;
    const qsizetype lookup = qsizetype{*list} + *offset;
    const std::optional<unsigned> type = uint16At(gpos, lookup);
    // An unreadable type also differs from the constant, so it leaves here as nothing.
    if (type != kPositioningExtension)
        return type;
    // Every subtable of an extension lookup names the same type; the first is read.
    const std::optional<unsigned> subtable = uint16At(gpos, lookup + 6);
    // The wrapped type comes after the subtable's 2-byte format, hence the + 2.
    return subtable ? uint16At(gpos, lookup + *subtable + 2) : std::nullopt;
}

// A substitution swaps the glyphs themselves, so GSUB lookups do not qualify. A type that cannot
// be read equals neither constant, and its lookup is then treated as one that does more.
bool onlyAdjustsOneOrTwoGlyphs(hb_tag_t table, const QByteArray& gpos, unsigned lookup) {
    if (table != HB_OT_TAG_GPOS)
        return false;
    const std::optional<unsigned> type = positioningLookupType(gpos, lookup);
    return type == kSingleAdjustment || type == kPairAdjustment;
}

// Unclassified glyphs are accepted because a font without glyph classes reports every glyph that
// way.
bool isBaseGlyph(hb_face_t* face, quint32 glyph) {
    const hb_ot_layout_glyph_class_t glyphClass = hb_ot_layout_get_glyph_class(face, glyph);
    return glyphClass == HB_OT_LAYOUT_GLYPH_CLASS_UNCLASSIFIED ||
           glyphClass == HB_OT_LAYOUT_GLYPH_CLASS_BASE_GLYPH;
}

}  // namespace

std::optional<QSet<quint32>> glyphsBeyondPairAdjustment(const QRawFont& font,
                                                        const QList<quint32>& glyphs,
                                                        bool kerning) {
    for (const char* table : {"kern", "kerx", "morx", "mort", "trak"}) {
        if (!font.fontTable(table).isEmpty())
            return std::nullopt;
    }
    // The callback takes a plain void*, so it gets a non-const copy. The copy is declared before
    // the face and therefore outlives it, as HarfBuzz may fetch tables at any time while the face
    // is in use.
    QRawFont rawFont = font;
    const Face face(hb_face_create_for_tables(tableOfRawFont, &rawFont, nullptr));
    const QByteArray gpos = font.fontTable("GPOS");
    const Set starts(hb_set_create());
    for (const hb_tag_t table : kLayoutTables) {
        const Set lookups = lookupsApplied(face.get(), table, kerning);
        // HB_SET_VALUE_INVALID makes hb_set_next() start at the first member; it returns false
        // after the last.
        for (hb_codepoint_t index = HB_SET_VALUE_INVALID; hb_set_next(lookups.get(), &index);) {
            if (!onlyAdjustsOneOrTwoGlyphs(table, gpos, index))
                hb_ot_layout_lookup_collect_glyphs(face.get(), table, index, nullptr, starts.get(),
                                                   nullptr, nullptr);
        }
    }
    QSet<quint32> beyond;
    for (const quint32 glyph : glyphs) {
        if (hb_set_has(starts.get(), glyph) || !isBaseGlyph(face.get(), glyph))
            beyond.insert(glyph);
    }
    return beyond;
}
