#include "utf8_holdings.h"

#include <emmintrin.h>
#include <QStringEncoder>

#include <algorithm>
#include <bit>

#include "comma_text.h"
#include "textio/file_reading.h"
#include "textio/text_decoding.h"

namespace holdings {

namespace {

constexpr qsizetype kMarkLength = 3;

// The position of the first CR or LF at or after `from`, or `size`; sixteen bytes at a
// time, since a holdings file is mostly long runs of text between breaks.
qsizetype findLineBreak(const char* data, qsizetype from, qsizetype size) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    qsizetype i = from;
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (mask != 0)
            return i + std::countr_zero(static_cast<unsigned>(mask));
    }
    for (; i < size; ++i)
        if (data[i] == '\r' || data[i] == '\n')
            return i;
    return size;
}

}  // namespace

std::optional<Utf8HoldingsText> Utf8HoldingsText::read(const QString& path) {
    Utf8HoldingsText file;
    file.bytes_ = textio::readWholeFile(path);
    if (textio::detectEncoding(file.bytes_) != textio::TextEncoding::Utf8WithMark)
        return std::nullopt;
    textio::checkUtf8(QByteArrayView(file.bytes_).sliced(kMarkLength));

    const char* const data = file.bytes_.constData();
    const qsizetype size = file.bytes_.size();
    qsizetype start = kMarkLength;
    for (qsizetype i = findLineBreak(data, kMarkLength, size); i < size;
         i = findLineBreak(data, i, size)) {
        file.starts_.push_back(start);
        file.ends_.push_back(i);
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = ++i;
    }
    // A break at the very end adds no line; text after the last break is one.
    if (start < size) {
        file.starts_.push_back(start);
        file.ends_.push_back(size);
    }
    return file;
}

std::string_view Utf8HoldingsText::line(int i) const {
    return std::string_view(bytes_.constData() + starts_[i],
                            static_cast<std::size_t>(ends_[i] - starts_[i]));
}

void Utf8Cells::read(std::string_view line) {
    cells_.fill({});
    // Folded fields are never longer than the line, so the buffer never moves while
    // cells point into it.
    folded_.clear();
    folded_.reserve(line.size());
    int count = 0;
    forEachCommaField(
        line.data(), line.data() + line.size(), [&](const char* begin, const char* end, bool fold) {
            if (count == kGridColumnCount)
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
        });
}

void Utf8Cells::appendCommaText(std::string& out) const {
    for (GridColumn c : kGridColumns) {
        if (c != kColNumber)
            out.push_back(',');
        const std::string_view text = cells_[c];
        appendCommaField(out, text.data(), text.data() + text.size());
    }
}

QStringView utf16Of(std::string_view utf8, QVarLengthArray<char16_t, 64>& buffer) {
    buffer.resize(static_cast<qsizetype>(utf8.size()));
    qsizetype n = 0;
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Not ASCII: decoded properly, the rare way.
            const QString text =
                QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
            buffer.resize(text.size());
            std::copy_n(reinterpret_cast<const char16_t*>(text.constData()), text.size(),
                        buffer.data());
            return QStringView(buffer.data(), buffer.size());
        }
        buffer[n++] = static_cast<char16_t>(c);
    }
    return QStringView(buffer.data(), n);
}

std::string_view utf8Of(QStringView text, std::string& buffer) {
    buffer.clear();
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        for (QChar c : text)
            buffer.push_back(static_cast<char>(c.unicode()));
    } else {
        // The encoder the holdings file is written with, for the same bytes.
        QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QByteArray bytes = encoder.encode(text);
        buffer.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return buffer;
}

}  // namespace holdings
