#include "line_splitting.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textio {

qsizetype findLineBreak(QStringView text, qsizetype from) {
    const auto* p = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype n = text.size();
    qsizetype i = from;
#if defined(__SSE2__)
    // Lines run to dozens of characters; testing eight at a time pays off.
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf));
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

void forEachLine(QStringView text, const std::function<bool(QStringView line)>& onLine) {
    LineAssembler lines;
    if (lines.feed(text, onLine))
        lines.finish(onLine);
}

}  // namespace textio
