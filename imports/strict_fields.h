#pragma once

#if defined(__SSE2__) && !defined(KABULEDGER_PLAIN_CODE)
#include <emmintrin.h>
#endif

#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <bit>
#include <cstring>

// The strict field split of the broker's downloads: fields end only at commas (blanks,
// tabs and quotes inside an unquoted field belong to it); a field that starts with a
// double quote runs to the next undoubled quote ("" inside stands for one) or to the
// end of the line; text right after a closing quote starts the next field; a comma as
// the last character adds an empty field; a NUL ends the line; an empty line gives no
// field.
namespace imports {

namespace strict_fields_detail {
constexpr char16_t kQuote = u'"';
constexpr char16_t kComma = u',';
}  // namespace strict_fields_detail

// Where one field lies in its line. A quoted field is given without its quotes; when it
// holds doubled quotes they are still doubled here and folded only if the field is used.
struct FieldSpan {
    qsizetype begin = 0;
    qsizetype end = 0;
    bool doubledQuotes = false;
};

// Walks the fields of a line one by one, by the strict split, without copying any text,
// so that a caller that needs a few fields of a long line pays only for those. Only
// ASCII characters part fields, so the walk is the same over UTF-16 and over the bytes of
// code page 932, whose second bytes are never a comma, a quote or a NUL.
template <typename Char>
class StrictFieldReader {
public:
    StrictFieldReader(const Char* data, qsizetype size) : data_(data), end_(endAtNul(data, size)) {}

    // Gives the next field; false once the line holds no more.
    bool next(FieldSpan& field) {
        if (trailingEmpty_) {
            trailingEmpty_ = false;
            field = {end_, end_, false};
            return true;
        }
        if (pos_ >= end_)
            return false;
        if (data_[pos_] == Char(strict_fields_detail::kQuote))
            readQuoted(field);
        else
            readPlain(field);
        if (pos_ < end_ && data_[pos_] == Char(strict_fields_detail::kComma)) {
            // A comma that ends the line still separates: an empty field follows it.
            trailingEmpty_ = pos_ + 1 == end_;
            ++pos_;
        }
        return true;
    }

    // Passes over up to n fields as that many calls of next() would; returns how many it
    // passed, fewer only where the line ends. Where no quote stands, the commas of sixteen
    // bytes are counted at once.
    qsizetype skipFields(qsizetype n) {
        qsizetype skipped = 0;
        while (skipped < n) {
            if constexpr (sizeof(Char) == 1) {
                if (const qsizetype passed = passCommas(n - skipped)) {
                    skipped += passed;
                    continue;
                }
            }
            FieldSpan field;
            if (!next(field))
                break;
            ++skipped;
        }
        return skipped;
    }

private:
    // Passes up to n of the commas in the sixteen bytes at the start of a field that
    // come before any quote, with the fields they end; returns how many. None where the
    // bytes are fewer, a quote opens the field or no such comma stands among them. For
    // bytes only.
    qsizetype passCommas(qsizetype n) {
#if defined(__SSE2__) && !defined(KABULEDGER_PLAIN_CODE)
        if (trailingEmpty_ || end_ - pos_ < 16 || data_[pos_] == Char(strict_fields_detail::kQuote))
            return 0;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + pos_));
        unsigned commas =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))));
        const unsigned quotes =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))));
        if (quotes != 0)  // a quote may open a later field: only the commas before it
            commas &= (1u << std::countr_zero(quotes)) - 1;
        qsizetype passed = 0;
        unsigned lastComma = 0;
        for (; commas != 0 && passed < n; commas &= commas - 1, ++passed)
            lastComma = static_cast<unsigned>(std::countr_zero(commas));
        if (passed == 0)
            return 0;
        pos_ += lastComma + 1;
        // A comma that ends the line still separates: an empty field follows it.
        trailingEmpty_ = pos_ == end_;
        return passed;
#else
        (void)n;
        return 0;
#endif
    }

    // A NUL ends the line as far as its fields go.
    static qsizetype endAtNul(const Char* data, qsizetype size) {
        if constexpr (sizeof(Char) == 1) {
            const void* nul = std::memchr(data, 0, static_cast<std::size_t>(size));
            return nul ? static_cast<const Char*>(nul) - data : size;
        } else {
            return std::find(data, data + size, Char(0)) - data;
        }
    }

    void readPlain(FieldSpan& field) {
        qsizetype p = pos_;
        if constexpr (sizeof(Char) == 1) {
            const void* comma = std::memchr(data_ + p, strict_fields_detail::kComma,
                                            static_cast<std::size_t>(end_ - p));
            p = comma ? static_cast<const Char*>(comma) - data_ : end_;
        } else {
            while (p < end_ && data_[p] != Char(strict_fields_detail::kComma))
                ++p;
        }
        field = {pos_, p, false};
        pos_ = p;
    }

    void readQuoted(FieldSpan& field) {
        const qsizetype begin = pos_ + 1;
        bool doubled = false;
        qsizetype p = begin;
        while (p < end_) {
            if (data_[p] == Char(strict_fields_detail::kQuote)) {
                if (p + 1 < end_ && data_[p + 1] == Char(strict_fields_detail::kQuote)) {
                    doubled = true;
                    p += 2;
                    continue;
                }
                break;
            }
            ++p;
        }
        field = {begin, p, doubled};
        // Reading goes on right after the closing quote, whatever follows it.
        pos_ = p < end_ ? p + 1 : end_;
    }

    const Char* data_;
    qsizetype end_;
    qsizetype pos_ = 0;
    bool trailingEmpty_ = false;
};

inline StrictFieldReader<char16_t> fieldReaderOf(QStringView line) {
    return {line.utf16(), line.size()};
}

// The text of a field of `line`: doubled quotes folded, and with dropCommas every comma
// left out.
QString strictFieldText(QStringView line, const FieldSpan& field, bool dropCommas);

// Every field of the line, by the strict split.
QStringList splitStrictFields(QStringView line);

}  // namespace imports
