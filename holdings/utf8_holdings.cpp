#include "utf8_holdings.h"

#if defined(__SSE2__) && !defined(KABULEDGER_PLAIN_CODE)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#include "comma_text.h"
#include "textio/file_error.h"
#include "textio/file_reading.h"
#include "textio/line_splitting.h"
#include "textio/parallel_work.h"
#include "textio/text_decoding.h"
#include "textio/unmarked_utf8.h"
#include "textio/utf8_encoding.h"

namespace holdings {

namespace {

// Below this size a file is checked and split on one thread.
constexpr qsizetype kParallelBytes = 1024 * 1024;

// Where the parts of a text checked and split at once begin: at the start and after
// a line feed near each even share, so that no line and no character is cut. A
// part may be empty.
std::vector<qsizetype> partStarts(const char* data, qsizetype size, int parts) {
    std::vector<qsizetype> starts{0};
    for (int p = 1; p < parts; ++p) {
        const qsizetype from = std::max(size * p / parts, starts.back());
        const void* feed = std::memchr(data + from, '\n', static_cast<std::size_t>(size - from));
        starts.push_back(feed ? static_cast<const char*>(feed) - data + 1 : size);
    }
    starts.push_back(size);
    return starts;
}

}  // namespace

std::optional<Utf8HoldingsText> Utf8HoldingsText::read(const QString& path) {
    Utf8HoldingsText file;
    file.bytes_ = textio::readWholeFile(path);
    int markLength = 0;
    const textio::TextEncoding marked = textio::detectEncoding(file.bytes_, &markLength);
    const bool withMark = marked == textio::TextEncoding::Utf8WithMark;
    if (!withMark && marked != textio::TextEncoding::CodePage932)
        return std::nullopt;

    const char* const body = file.bytes_.constData() + markLength;
    const qsizetype size = file.bytes_.size() - markLength;
    const int parts = textio::workerCountFor(size, kParallelBytes);
    const std::vector<qsizetype> starts = partStarts(body, size, parts);
    const auto forEachLineOf = [&](int part, auto&& onLine) {
        const qsizetype from = starts[part];
        textio::forEachByteLine(body + from, starts[part + 1] - from,
                                [&](qsizetype begin, qsizetype end) {
                                    onLine(markLength + from + begin, markLength + from + end);
                                });
    };
    // First each part is checked and its lines counted, then the lines are put in
    // their places, all parts at once both times. Without a mark the file is UTF-8 only
    // when every part is valid and one holds a byte beyond ASCII; a file in code page 932
    // shows in each part at its first such byte that it is none.
    std::vector<qsizetype> firstLines(static_cast<std::size_t>(parts) + 1, 0);
    std::vector<textio::Utf8Survey> surveys(static_cast<std::size_t>(parts));
    try {
        textio::forEachRangeInParallel(parts, parts, [&](int part, qsizetype, qsizetype) {
            const QByteArrayView bytes(body + starts[part], starts[part + 1] - starts[part]);
            if (withMark) {
                textio::checkUtf8(bytes);
            } else {
                surveys[part] = textio::surveyUtf8(bytes);
                if (!surveys[part].valid)
                    return;  // no UTF-8: its lines are not wanted
            }
            qsizetype count = 0;
            forEachLineOf(part, [&count](qsizetype, qsizetype) { ++count; });
            firstLines[part + 1] = count;
        });
    } catch (const textio::UserError&) {
        // Only a malformed sequence fails here; the line is looked for only then.
        throw textio::malformedUtf8Error(
            path, textio::firstMalformedUtf8Line(QByteArrayView(body, size)));
    }
    if (!withMark) {
        const auto valid = [](const textio::Utf8Survey& s) { return s.valid; };
        const auto nonAscii = [](const textio::Utf8Survey& s) { return s.nonAscii; };
        if (!std::all_of(surveys.begin(), surveys.end(), valid) ||
            std::none_of(surveys.begin(), surveys.end(), nonAscii))
            return std::nullopt;
    }
    std::partial_sum(firstLines.begin(), firstLines.end(), firstLines.begin());
    file.lineCount_ = static_cast<int>(firstLines.back());
    file.starts_ = textio::makeLargeArray<qsizetype>(static_cast<std::size_t>(file.lineCount_));
    std::vector<qsizetype> lastEnds(static_cast<std::size_t>(parts), -1);
    textio::forEachRangeInParallel(parts, parts, [&](int part, qsizetype, qsizetype) {
        qsizetype* next = file.starts_.get() + firstLines[part];
        forEachLineOf(part, [&](qsizetype begin, qsizetype end) {
            *next++ = begin;
            lastEnds[part] = end;
        });
    });
    // The last line lies in the last part that has any.
    for (const qsizetype end : lastEnds) {
        if (end >= 0)
            file.lastEnd_ = end;
    }
    return file;
}

std::string_view Utf8HoldingsText::line(int i) const {
    const char* const bytes = bytes_.constData();
    const qsizetype start = starts_[i];
    qsizetype end = lastEnd_;
    if (i + 1 < lineCount_) {
        // The break before the next line: CR LF, or a CR or LF alone.
        end = starts_[i + 1] - 1;
        if (bytes[end] == '\n' && end > start && bytes[end - 1] == '\r')
            --end;
    }
    return std::string_view(bytes + start, static_cast<std::size_t>(end - start));
}

namespace {

// Reads the fields of a line that stand before any quote, blank or control character,
// sixteen bytes at a time and the last few one by one (all of them one by one without
// SSE2), calling onField(begin, end) for each: between commas or up to the end, such a
// field is all the bytes there are, as the general walk takes it. Stops after `limit`
// fields or where a field holds anything else, and returns where that field begins: the
// general walk goes on from there as it would have after the comma before it. A line read
// to its end returns its end.
template <typename OnField>
const char* readPlainFields(const char* p, const char* end, int limit, OnField&& onField) {
    const char* fieldStart = p;
    int count = 0;
    const char* block = p;
#if defined(__SSE2__) && !defined(KABULEDGER_PLAIN_CODE)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i blank = _mm_set1_epi8(32);
    for (; count < limit && end - block >= 16; block += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        const __m128i blankOrControl = _mm_cmpeq_epi8(_mm_min_epu8(bytes, blank), bytes);
        const auto others = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(blankOrControl, _mm_cmpeq_epi8(bytes, quote))));
        auto commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)));
        const unsigned before = others == 0 ? 0xFFFFu : (1u << std::countr_zero(others)) - 1;
        for (commas &= before; commas != 0 && count < limit; commas &= commas - 1, ++count) {
            const char* at = block + std::countr_zero(commas);
            onField(fieldStart, at);
            fieldStart = at + 1;
        }
        if (others != 0)
            return fieldStart;
    }
#endif
    if (count == limit)
        return fieldStart;
    for (; block < end; ++block) {
        const auto c = static_cast<unsigned char>(*block);
        if (c <= 32 || c == '"')
            return fieldStart;
        if (c == ',') {
            onField(fieldStart, block);
            fieldStart = block + 1;
            if (++count == limit)
                return fieldStart;
        }
    }
    // The last field ends with the line; one after a comma at the very end is left to
    // the caller.
    if (fieldStart != end) {
        onField(fieldStart, end);
        fieldStart = end;
    }
    return fieldStart;
}

}  // namespace

void Utf8Cells::read(std::string_view line, int fields) {
    cells_.fill({});
    plain_ = 0;
    // Folded fields are never longer than the line, so the buffer never moves while
    // cells point into it.
    folded_.clear();
    folded_.reserve(line.size());
    int count = 0;
    const auto onField = [&](const char* begin, const char* end, bool fold) {
        if (count == fields)
            return;
        std::string_view& cell = cells_[count++];
        if (begin == end) {
            cell = " ";  // an empty field still takes its column
        } else if (!fold) {
            cell = std::string_view(begin, static_cast<std::size_t>(end - begin));
        } else {
            const std::size_t at = folded_.size();
            folded_.resize(at + static_cast<std::size_t>(end - begin));
            char* out = folded_.data() + at;
            const char* last = copyCommaField(begin, end, true, out);
            folded_.resize(at + static_cast<std::size_t>(last - out));
            cell = std::string_view(folded_.data() + at, static_cast<std::size_t>(last - out));
        }
    };
    const char* p = line.data();
    const char* const lineEnd = p + line.size();
    // A line that begins with a blank goes the general way from its start.
    if (p == lineEnd || static_cast<unsigned char>(*p) <= 32) {
        forEachCommaField(p, comma_text_detail::textEnd(p, lineEnd), onField);
        return;
    }
    // Plain fields end before any control character, so those read stand before a NUL,
    // which ends the text: where the text ends is sought only past them.
    p = readPlainFields(p, lineEnd, fields, [&](const char* begin, const char* at) {
        if (begin != at)
            plain_ |= static_cast<std::uint16_t>(1u << count);
        onField(begin, at, false);
    });
    if (count == fields)
        return;  // the fields after are not wanted, and past the twelfth are dropped
    const char* const end = comma_text_detail::textEnd(p, lineEnd);
    // A comma at the very end adds an empty field, which the general way from the end
    // would not see.
    if (p == end && p[-1] == ',') {
        onField(end, end, false);
        return;
    }
    forEachCommaField(p, end, onField);
}

bool Utf8Cells::restWrittenAsRead(std::string_view line, int fields) const {
    const int last = fields - 1;
    const auto middle = static_cast<std::uint16_t>(((1u << last) - 1) & ~1u);  // 1 to last - 1
    if ((plain_ & middle) != middle)
        return false;
    // Plain cells stand in the line where they were read, one comma apart.
    const char* const lineEnd = line.data() + line.size();
    const std::string_view lastCell = cells_[last];
    if ((plain_ & (1u << last)) != 0)
        return lastCell.data() + lastCell.size() == lineEnd;
    const std::string_view beforeLast = cells_[last - 1];
    const char* const afterMiddle = beforeLast.data() + beforeLast.size();
    return std::string_view(afterMiddle, static_cast<std::size_t>(lineEnd - afterMiddle)) ==
           ",\" \"";
}

void Utf8Cells::assign(const GridRow& row) {
    plain_ = 0;
    std::array<std::size_t, kGridColumnCount + 1> at{};
    folded_.clear();
    for (GridColumn c : kGridColumns) {
        const QStringView text = row[c];
        textio::appendUtf8(folded_, text.utf16(), text.size());
        at[c + 1] = folded_.size();
    }
    // Only now, since appending may have moved the buffer.
    for (GridColumn c : kGridColumns)
        cells_[c] = std::string_view(folded_).substr(at[c], at[c + 1] - at[c]);
}

void Utf8Cells::appendCommaText(std::string& out, int fields) const {
    const auto isPlain = [this](int c) { return (plain_ & (1u << c)) != 0; };
    for (int c = 0; c < fields;) {
        if (c != kColNumber)
            out.push_back(',');
        const std::string_view text = cells_[c];
        if (!isPlain(c)) {
            appendCommaField(out, text.data(), text.data() + text.size());
            ++c;
            continue;
        }
        // Plain cells read side by side stand in the line one comma apart: the run of
        // them is written as the bytes it stands in.
        const char* const begin = text.data();
        const char* end = begin + text.size();
        for (++c; c < fields && isPlain(c) && cells_[c].data() == end + 1; ++c)
            end = cells_[c].data() + cells_[c].size();
        out.append(begin, static_cast<std::size_t>(end - begin));
    }
}

std::string_view utf8Of(QStringView text, std::string& buffer) {
    buffer.clear();
    textio::appendUtf8(buffer, text.utf16(), text.size());
    return buffer;
}

}  // namespace holdings
