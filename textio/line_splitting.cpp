/*
 * Finds line breaks in UTF-16 and in byte text, and walks a whole text line by line. Both searches
 * test a full vector while one still fits before the end, then go on one unit at a time, so they
 * read nothing past it. The walk hands the text to a LineAssembler as a single piece.
 */
#include "line_splitting.h"

#if defined(__SSE2__) && !defined(KABULEDGER_PLAIN_CODE)
#include <emmintrin.h>

#include <bit>
#endif

namespace textio {

qsizetype findLineBreak(QStringView text, qsizetype from) {
    const auto* p = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype n = text.size();
    qsizetype i = from;
#if defined(__SSE2__) && !defined(KABULEDGER_PLAIN_CODE)
    // Lines run to dozens of characters; testing eight at a time pays off.
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf));
        // The mask has two bits per 16-bit character, hence the halving: a break in character 3
        // sets bits 6 and 7, and 6 / 2 gives 3.
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return i + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == u'\r' || p[i] == u'\n')
            return i;
    }
    return n;
}

qsizetype findLineBreak(const char* data, qsizetype from, qsizetype size) {
    qsizetype i = from;
#if defined(__SSE2__) && !defined(KABULEDGER_PLAIN_CODE)
    // Sixteen bytes at a time, as above.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // One bit per byte here, so the lowest set bit is the offset itself.
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (mask != 0)
            return i + std::countr_zero(static_cast<unsigned>(mask));
    }
#endif
    for (; i < size; ++i)
        if (data[i] == '\r' || data[i] == '\n')
            return i;
    return size;
}

void forEachLine(QStringView text, const std::function<bool(QStringView line)>& onLine) {
    LineAssembler lines;
    // For "a\nb", feed delivers "a" and keeps "b", which finish then delivers.
    if (lines.feed(text, onLine))
        lines.finish(onLine);
}

}  // namespace textio
