#pragma once

#if defined(__SSE2__) && !defined(KABULEDGER_PLAIN_CODE)
#include <emmintrin.h>
#endif

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// Comma text: one table row as a line of comma-separated fields with quoting.
//
// Only ASCII characters have a meaning in comma text, so its rules apply alike to the
// UTF-16 code units of a QString and to the bytes of UTF-8 text; the templates below
// serve both.
namespace holdings {

namespace comma_text_detail {

template <typename Char>
constexpr auto codeOf(Char c) {
    return static_cast<std::make_unsigned_t<Char>>(c);
}

template <typename Char>
constexpr bool isBlankOrControl(Char c) {
    return codeOf(c) >= 1 && codeOf(c) <= 32;
}

inline void appendUnits(QString& out, const char16_t* begin, qsizetype n) {
    out.append(QStringView(begin, n));
}
inline void appendUnits(QByteArray& out, const char* begin, qsizetype n) {
    out.append(begin, n);
}
inline void appendUnits(std::string& out, const char* begin, qsizetype n) {
    out.append(begin, static_cast<std::size_t>(n));
}
inline void appendUnit(QString& out, char16_t c) {
    out.append(QChar(c));
}
inline void appendUnit(QByteArray& out, char c) {
    out.append(c);
}
inline void appendUnit(std::string& out, char c) {
    out.push_back(c);
}

// Where a line's text ends: at its first NUL, or at its end.
inline const char16_t* textEnd(const char16_t* p, const char16_t* end) {
    return std::find(p, end, u'\0');
}
inline const char* textEnd(const char* p, const char* end) {
    const void* nul = std::memchr(p, 0, static_cast<std::size_t>(end - p));
    return nul ? static_cast<const char*>(nul) : end;
}

// The first unit of [p, end) that ends a field without quotes: a comma, a blank or a
// control character (NUL counts among them; a line's text holds none).
inline const char16_t* findFieldEnd(const char16_t* p, const char16_t* end) {
    while (p < end && *p != u',' && codeOf(*p) > 32)
        ++p;
    return p;
}
inline const char* findFieldEnd(const char* p, const char* end) {
#if defined(__SSE2__) && !defined(KABULEDGER_PLAIN_CODE)
    // Sixteen bytes at a time: most fields end within the first sixteen.
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i blank = _mm_set1_epi8(32);
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Unsigned bytes up to 32 are those that the minimum with 32 leaves alone.
        const __m128i blankOrControl = _mm_cmpeq_epi8(_mm_min_epu8(bytes, blank), bytes);
        const int ends =
            _mm_movemask_epi8(_mm_or_si128(blankOrControl, _mm_cmpeq_epi8(bytes, comma)));
        if (ends != 0)
            return p + __builtin_ctz(static_cast<unsigned>(ends));
    }
#endif
    while (p < end && *p != ',' && codeOf(*p) > 32)
        ++p;
    return p;
}

template <typename Char>
const Char* skipBlanks(const Char* p, const Char* end) {
    while (p < end && isBlankOrControl(*p))
        ++p;
    return p;
}

}  // namespace comma_text_detail

// Walks the fields of one line of comma text, in order, by the reading rules of
// parseCommaText, calling onField(begin, end, foldQuotes) for each: the field's code
// units (char16_t for UTF-16, char for UTF-8) without the quotes around it; foldQuotes says that
// doubled quotes inside stand for one each. An empty field gives begin == end.
template <typename Char, typename OnField>
void forEachCommaField(const Char* p, const Char* end, OnField&& onField) {
    using namespace comma_text_detail;
    end = textEnd(p, end);  // a NUL ends the line
    p = skipBlanks(p, end);
    while (p < end) {
        if (*p == Char('"')) {
            const Char* start = ++p;
            bool doubled = false;
            while (p < end) {
                if (*p == Char('"')) {
                    if (p + 1 < end && p[1] == Char('"')) {
                        doubled = true;
                        p += 2;
                        continue;
                    }
                    break;
                }
                ++p;
            }
            onField(start, p, doubled);
            if (p < end)
                ++p;  // the closing quote; what follows it starts the next field
        } else {
            const Char* start = p;
            p = findFieldEnd(p, end);
            onField(start, p, false);
        }
        p = skipBlanks(p, end);
        if (p < end && *p == Char(',')) {
            if (p == end - 1)
                onField(end, end, false);  // a comma at the very end adds an empty field
            p = skipBlanks(p + 1, end);
        }
    }
}

// Copies a field's code units to out, folding doubled quotes when foldQuotes; returns
// the end of what was written. REQUIRES: out has room for end - begin code units.
template <typename Char>
Char* copyCommaField(const Char* begin, const Char* end, bool foldQuotes, Char* out) {
    if (!foldQuotes)
        return std::copy(begin, end, out);
    for (const Char* p = begin; p < end; ++p) {
        *out++ = *p;
        if (*p == Char('"'))
            ++p;  // inside quotes every quote comes doubled
    }
    return out;
}

// Whether a text must be quoted as a field: it holds a character of code 1..32, a
// double quote or a comma. No other character (DEL, U+3000, ...) causes quoting.
template <typename Char>
bool needsCommaQuoting(const Char* begin, const Char* end) {
    return std::any_of(begin, end, [](Char c) {
        return comma_text_detail::isBlankOrControl(c) || c == Char('"') || c == Char(',');
    });
}

// Appends one text as a field: bare, or in double quotes with every double quote inside
// doubled when needsCommaQuoting. UTF-16 goes to a QString, UTF-8 to a QByteArray or
// a std::string.
template <typename Out, typename Char>
void appendCommaField(Out& out, const Char* begin, const Char* end) {
    using namespace comma_text_detail;
    if (!needsCommaQuoting(begin, end)) {
        appendUnits(out, begin, end - begin);
        return;
    }
    appendUnit(out, Char('"'));
    for (const Char* p = begin; p < end; ++p) {
        if (*p == Char('"'))
            appendUnit(out, Char('"'));
        appendUnit(out, *p);
    }
    appendUnit(out, Char('"'));
}

// Joins the texts with "," and nothing at either end, each as appendCommaField writes
// it; an empty text gives an empty field.
QString formatCommaText(std::span<const QString> texts);

// Splits one line of comma text into its fields, in order. Blanks and control
// characters (codes 1..32) separate fields; a quoted field runs to its closing quote
// (doubled quotes stand for one) or to the end of the line; text right after a closing
// quote or a blank starts the next field; a comma as the last character adds one empty
// field; a NUL ends the line. An empty or blank line gives no field. Empty fields come
// back as empty texts.
QStringList parseCommaText(QStringView line);

}  // namespace holdings
