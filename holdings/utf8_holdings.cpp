#include "utf8_holdings.h"

#include <emmintrin.h>
#include <QStringEncoder>

#include <algorithm>

#include "comma_text.h"
#include "textio/file_reading.h"
#include "textio/line_splitting.h"
#include "textio/text_decoding.h"

namespace holdings {

namespace {

constexpr qsizetype kMarkLength = 3;

}  // namespace

std::optional<Utf8HoldingsText> Utf8HoldingsText::read(const QString& path) {
    Utf8HoldingsText file;
    file.bytes_ = textio::readWholeFile(path);
    if (textio::detectEncoding(file.bytes_) != textio::TextEncoding::Utf8WithMark)
        return std::nullopt;
    textio::checkUtf8(QByteArrayView(file.bytes_).sliced(kMarkLength));

    const char* const body = file.bytes_.constData() + kMarkLength;
    textio::forEachByteLine(body, file.bytes_.size() - kMarkLength,
                            [&file](qsizetype begin, qsizetype end) {
                                file.starts_.push_back(kMarkLength + begin);
                                file.ends_.push_back(kMarkLength + end);
                            });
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

void Utf8Cells::assign(const GridRow& row) {
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    std::array<std::size_t, kGridColumnCount + 1> at{};
    folded_.clear();
    for (GridColumn c : kGridColumns) {
        folded_.append(QByteArray(encoder.encode(row[c])).toStdString());
        at[c + 1] = folded_.size();
    }
    // Only now, since appending may have moved the buffer.
    for (GridColumn c : kGridColumns)
        cells_[c] = std::string_view(folded_).substr(at[c], at[c + 1] - at[c]);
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
