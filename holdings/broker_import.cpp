#include "broker_import.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "column_captions.h"
#include "comma_text.h"
#include "grid_columns.h"
#include "textio/file_error.h"
#include "textio/file_reading.h"
#include "textio/line_splitting.h"
#include "textio/parallel_work.h"
#include "textio/text_decoding.h"

namespace holdings {

namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kComma = u',';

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
        if (data_[pos_] == Char(kQuote))
            readQuoted(field);
        else
            readPlain(field);
        if (pos_ < end_ && data_[pos_] == Char(kComma)) {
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
#ifdef __SSE2__
        if (trailingEmpty_ || end_ - pos_ < 16 || data_[pos_] == Char(kQuote))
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
            const void* comma = std::memchr(data_ + p, kComma, static_cast<std::size_t>(end_ - p));
            p = comma ? static_cast<const Char*>(comma) - data_ : end_;
        } else {
            while (p < end_ && data_[p] != Char(kComma))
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
            if (data_[p] == Char(kQuote)) {
                if (p + 1 < end_ && data_[p + 1] == Char(kQuote)) {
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

StrictFieldReader<char16_t> fieldReaderOf(QStringView line) {
    return {line.utf16(), line.size()};
}

QString fieldText(QStringView line, const FieldSpan& field, bool dropCommas) {
    const QStringView raw = line.sliced(field.begin, field.end - field.begin);
    if (!field.doubledQuotes && !(dropCommas && raw.contains(kComma)))
        return raw.toString();
    QString text(raw.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype length = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char16_t c = raw[i].unicode();
        if (dropCommas && c == kComma)
            continue;
        out[length++] = c;
        // Inside a quoted field every quote comes doubled; keep the first of the pair.
        if (field.doubledQuotes && c == kQuote)
            ++i;
    }
    text.truncate(length);
    return text;
}

QString listIndexMessage(qsizetype position, qsizetype fieldCount) {
    const QString message =
        QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(position);
    if (fieldCount == 0)
        return message + QStringLiteral(".  TStringList は空です");
    return message + QStringLiteral(".  TStringList 範囲は 0..%1 です").arg(fieldCount - 1);
}

QString lineDetail(qsizetype lineNumber, QStringView line) {
    return QStringLiteral("行 ") + QString::number(lineNumber) + QStringLiteral(": ") +
           line.toString();
}

}  // namespace

QStringList splitStrictFields(QStringView line) {
    QStringList fields;
    StrictFieldReader reader = fieldReaderOf(line);
    FieldSpan field;
    while (reader.next(field))
        fields.append(fieldText(line, field, false));
    return fields;
}

void takeBrokerFields(QStringView line, const BrokerColumns& columns, GridRow& row) {
    const std::array<std::pair<int, GridColumn>, 5> wanted = {{
        {columns.no, kColCode},
        {columns.name, kColName},
        {columns.kabusu, kColShares},
        {columns.tanka, kColUnitPrice},
        {columns.haitou, kColDividendPerShare},
    }};
    qsizetype last = -1;
    bool anyNegative = false;
    for (const auto& [position, col] : wanted) {
        last = std::max<qsizetype>(last, position);
        anyNegative = anyNegative || position < 0;
    }

    StrictFieldReader reader = fieldReaderOf(line);
    FieldSpan field;
    qsizetype index = 0;
    while (index <= last && reader.next(field)) {
        for (const auto& [position, col] : wanted)
            if (position == index)
                row[col] = fieldText(line, field, col == kColUnitPrice);
        ++index;
    }
    if (!anyNegative && index > last)
        return;

    // The message names the line's highest position, so the rest of it is counted.
    while (reader.next(field))
        ++index;
    for (const auto& [position, col] : wanted)
        if (position < 0 || position >= index)
            throw textio::UserError(listIndexMessage(position, index));
}

BrokerLineError::BrokerLineError(const textio::UserError& fieldError, qsizetype lineNumber,
                                 QStringView line, qsizetype holdingsBefore)
    : textio::UserError(fieldError.message(), lineDetail(lineNumber, line)),
      holdingsBefore_(holdingsBefore) {}

void forEachBrokerHolding(const QString& path, const BrokerColumns& columns,
                          const std::function<void(GridRow& row)>& onHolding) {
    qsizetype holdings = 0;
    textio::readTextLines(path, [&](qsizetype lineNumber, QStringView line) {
        // The header is never examined: fields are found by position only.
        if (lineNumber == 1)
            return;
        GridRow row;
        row[kColNumber] = QString::number(holdings + 1);
        try {
            takeBrokerFields(line, columns, row);
        } catch (const textio::UserError& error) {
            throw BrokerLineError(error, lineNumber, line, holdings);
        }
        ++holdings;
        onHolding(row);
    });
}

namespace {

// The positions to take, in the order of their columns, and how far into a line they go.
struct WantedFields {
    explicit WantedFields(const BrokerColumns& columns)
        : fields{{{columns.no, kColCode},
                  {columns.name, kColName},
                  {columns.kabusu, kColShares},
                  {columns.tanka, kColUnitPrice},
                  {columns.haitou, kColDividendPerShare}}} {
        for (const auto& [position, col] : fields)
            anyNegative = anyNegative || position < 0;
        byPosition = fields;
        std::stable_sort(byPosition.begin(), byPosition.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    std::array<std::pair<int, GridColumn>, 5> fields;
    // The same, the nearest to the line's start first: a line is read once, in order.
    std::array<std::pair<int, GridColumn>, 5> byPosition;
    bool anyNegative = false;
};

// A field of a code page 932 line in UTF-8: doubled quotes folded first (one of each
// pair stays, so no two bytes come together that were apart), then decoded, then, for
// the price, every comma dropped; as the text way does it.
void appendFieldUtf8(std::string_view raw, bool doubledQuotes, bool dropCommas, std::string& out,
                     std::vector<char16_t>& units) {
    std::string folded;
    if (doubledQuotes) {
        folded.resize(raw.size());
        folded.resize(static_cast<std::size_t>(
            copyCommaField(raw.data(), raw.data() + raw.size(), true, folded.data()) -
            folded.data()));
        raw = folded;
    }
    out.clear();
    if (std::all_of(raw.begin(), raw.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(raw);  // ASCII reads the same in code page 932 and UTF-8
    } else {
        units.resize(raw.size());
        const textio::DecodedPart part = textio::decodeCodePage932Part(
            QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size())), true, units.data());
        // Code page 932 maps into the Basic Multilingual Plane only.
        for (qsizetype i = 0; i < part.written; ++i) {
            const char16_t c = units[i];
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
            } else if (c < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xE0 | (c >> 12)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
    }
    if (dropCommas)
        out.erase(std::remove(out.begin(), out.end(), ','), out.end());
}

}  // namespace

namespace {

// Below this many lines in a chunk, its holdings are taken on one thread.
constexpr std::size_t kParallelLines = 2048;

// Takes the holdings of code page 932 lines into rows of the holdings file, each on
// the line it becomes; one per thread, with room of its own.
class Utf8HoldingTaker {
public:
    explicit Utf8HoldingTaker(const BrokerColumns& columns) : columns_(columns), wanted_(columns) {}

    // The line numbered lineNumber, the (lineNumber - 1)th holding, appended to out.
    // Throws BrokerLineError for a line without a field at a position.
    void take(std::string_view line, qsizetype lineNumber, std::string& out) {
        const char* const data = line.data();
        const qsizetype size = static_cast<qsizetype>(line.size());
        StrictFieldReader<char> reader(data, size);
        FieldSpan field;
        qsizetype index = 0;  // of the next field
        bool complete = !wanted_.anyNegative;
        for (const auto& [position, col] : wanted_.byPosition) {
            if (!complete)
                break;
            if (position >= index) {
                index += reader.skipFields(position - index);
                complete = index == position && reader.next(field);
                ++index;
            }
            if (complete)
                appendFieldUtf8(std::string_view(data + field.begin,
                                                 static_cast<std::size_t>(field.end - field.begin)),
                                field.doubledQuotes, col == kColUnitPrice, texts_[col], units_);
        }
        // Every line before it was a holding, but the header.
        const qsizetype holdingsBefore = lineNumber - 2;
        if (!complete) {
            // A line without a field at a position: the text way names it, exactly.
            const QString text = textio::decodeCodePage932(QByteArrayView(data, size));
            GridRow ignored;
            try {
                takeBrokerFields(text, columns_, ignored);
            } catch (const textio::UserError& error) {
                throw BrokerLineError(error, lineNumber, text, holdingsBefore);
            }
        }
        number_ = std::to_string(holdingsBefore + 1);
        row_.setCell(kColNumber, number_);
        for (const auto& [position, col] : wanted_.fields)
            row_.setCell(col, texts_[col]);
        Utf8HoldingsEncoder::appendLine(row_, out);
    }

private:
    const BrokerColumns& columns_;
    const WantedFields wanted_;
    Utf8Cells row_;
    std::string number_;
    std::array<std::string, kGridColumnCount> texts_;
    std::vector<char16_t> units_;
};

// What one thread made of its share of a chunk's lines: the holdings' lines up to the
// first line that is no holding, and that line's error.
struct TakenPart {
    std::string lines;
    std::optional<BrokerLineError> error;
};

}  // namespace

bool writeBrokerHoldingsUtf8(const QString& path, const BrokerColumns& columns,
                             Utf8HoldingsEncoder& encoder) {
    if (textio::isUnmarkedUtf8File(path))
        return false;
    const int workers = textio::defaultWorkerCount();
    std::vector<Utf8HoldingTaker> takers(static_cast<std::size_t>(workers),
                                         Utf8HoldingTaker(columns));
    std::vector<TakenPart> parts(static_cast<std::size_t>(workers));
    qsizetype linesBefore = 0;  // lines of the chunks before
    bool codePage932 = true;
    textio::readByteLineBatches(path, [&](std::span<const std::string_view> lines) {
        qsizetype firstNumber = linesBefore + 1;
        linesBefore += static_cast<qsizetype>(lines.size());
        // The header is never examined: fields are found by position only. Only a
        // byte-order mark, which begins it, says the file is not in code page 932.
        if (firstNumber == 1) {
            codePage932 = textio::detectEncoding(QByteArrayView(lines.front())) ==
                          textio::TextEncoding::CodePage932;
            if (!codePage932)
                return false;
            lines = lines.subspan(1);
            ++firstNumber;
        }
        const int shares = lines.size() < kParallelLines ? 1 : workers;
        const auto takePart = [&](int part, qsizetype begin, qsizetype end) {
            TakenPart& taken = parts[static_cast<std::size_t>(part)];
            taken.lines.clear();
            taken.error.reset();
            try {
                for (qsizetype i = begin; i < end; ++i)
                    takers[part].take(lines[i], firstNumber + i, taken.lines);
            } catch (const BrokerLineError& error) {
                taken.error = error;
            }
        };
        textio::forEachRangeInParallel(static_cast<qsizetype>(lines.size()), shares, takePart);
        // In order: the holdings before the first line that is none are handed over.
        for (int part = 0; part < std::min<qsizetype>(shares, lines.size()); ++part) {
            TakenPart& taken = parts[static_cast<std::size_t>(part)];
            encoder.appendLines(taken.lines);
            if (taken.error)
                throw *taken.error;
        }
        return true;
    });
    return codePage932;
}

BrokerImportResult importBrokerExport(HoldingsGrid& grid, const QString& path,
                                      const BrokerColumns& columns,
                                      std::vector<PackedRow>* replaced) {
    std::vector<PackedRow> staged;
    BrokerImportResult result;
    try {
        forEachBrokerHolding(path, columns, [&staged](GridRow& row) { staged.emplace_back(row); });
    } catch (const BrokerLineError& error) {
        // A trailer (a total line, an empty last line) must not cost the holdings above
        // it; a file whose very first holding is unreadable is no export to take.
        if (staged.empty())
            throw;
        result.unreadLine = error;
    }

    // Only now is the grid touched. What can fail for want of memory comes first, and
    // fails before anything has changed: room for the rows replaced, a copy of row 0
    // (the captions go into it), and the room exchangeRows makes.
    result.holdings = static_cast<int>(staged.size());
    const int oldRowCount = grid.RowCount();
    std::vector<PackedRow> before;
    if (replaced) {
        before.reserve(static_cast<std::size_t>(oldRowCount));
        before.push_back(grid.Rows(0));
    }
    grid.exchangeRows(1, staged);
    if (replaced) {
        const int exchanged = std::min(result.holdings + 1, oldRowCount) - 1;
        std::move(staged.begin(), staged.begin() + exchanged, std::back_inserter(before));
        grid.moveRowsOut(result.holdings + 1, oldRowCount, before);
        *replaced = std::move(before);
    } else {
        grid.clearRows(result.holdings + 1, oldRowCount);
    }
    writeColumnCaptions(grid);
    grid.setRowCount(result.holdings + 1);
    return result;
}

}  // namespace holdings
