#include "sectioned_export.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code_page_932_fields.h"
#include "grid_columns.h"
#include "holdings_in_parallel.h"
#include "row_numbers.h"
#include "section_walker.h"
#include "textio/code_page_932.h"
#include "textio/file_reading.h"
#include "textio/parallel_work.h"
#include "textio/utf8_encoding.h"

namespace holdings {

namespace {

using sections::captionsOf;
using sections::FilledFields;
using sections::LineFields;
using sections::SectionWalker;
using sections::StockFields;

bool isBlank(QChar c) {
    return c == u' ' || c == u'\u3000';
}

// The row of a holding line of UTF-16 text.
GridRow holdingRow(const LineFields<char16_t>& fields, const StockFields& stock, qsizetype number,
                   const KeptDividends& kept) {
    GridRow row;
    row[kColNumber] =
        rowNumberText(RowNumberCounter<char16_t>(static_cast<int>(number))).toString();
    row[kColCode] = fields.text(stock.code);
    if (stock.codeHoldsName()) {
        const QString both = std::move(row[kColCode]);
        const auto blank = std::find_if(both.begin(), both.end(), isBlank);
        const qsizetype at = blank - both.begin();
        row[kColCode] = both.first(at).trimmed();
        row[kColName] = blank == both.end() ? QString() : both.sliced(at + 1).trimmed();
    } else {
        row[kColName] = fields.text(stock.name);
    }
    row[kColShares] = fields.numberText(stock.shares);
    row[kColUnitPrice] = fields.numberText(stock.price);
    row[kColDividendPerShare] = kept.dividendOf(row[kColCode]).toString();
    return row;
}

}  // namespace

void forEachSectionedHolding(const textio::FileBytes& file, ExportLayout layout,
                             const KeptDividends& kept,
                             const std::function<void(GridRow& row)>& onHolding) {
    SectionWalker walker(captionsOf(layout));
    LineFields<char16_t> fields;
    qsizetype holdings = 0;
    textio::readTextLines(file, [&](qsizetype lineNumber, QStringView line) {
        fields.read(line.utf16(), line.size());
        try {
            if (!walker.isHolding(fields, fields.filled()))
                return;
            if (const std::optional<qsizetype> missing = walker.fields().missingIn(fields.count()))
                throw textio::UserError(listIndexMessage(*missing, fields.count()));
        } catch (const textio::UserError& error) {
            throw BrokerLineError(error, lineNumber, line, holdings);
        }
        GridRow row = holdingRow(fields, walker.fields(), holdings + 1, kept);
        ++holdings;
        onHolding(row);
    });
}

namespace {

// A holding line of a chunk: which line, and where its section's fields stand.
struct HoldingLine {
    qsizetype index = 0;
    StockFields fields;
};

// Takes holding lines of code page 932 into lines of the holdings file in UTF-8; one per
// thread, with room of its own.
class Utf8SectionedTaker {
public:
    explicit Utf8SectionedTaker(const KeptDividends& kept) : kept_(kept) {}

    // Appends the row of the holding line to out. Throws textio::UserError for a line
    // that lacks one of the fields.
    void take(std::string_view line, const StockFields& stock, qsizetype number, std::string& out) {
        // Only as far as the fields wanted; the message of a line that lacks one counts
        // them all.
        const qsizetype size = static_cast<qsizetype>(line.size());
        fields_.read(line.data(), size, stock.last() + 1);
        if (const std::optional<qsizetype> missing = stock.missingIn(fields_.count())) {
            fields_.read(line.data(), size);
            throw textio::UserError(listIndexMessage(*missing, fields_.count()));
        }
        std::string_view code = text(stock.code, false, code_);
        std::string_view name;
        if (stock.codeHoldsName()) {
            // The first blank, ASCII or ideographic (U+3000, E3 80 80), parts the two.
            const std::size_t ascii = code.find(' ');
            const std::size_t ideographic = code.find("\xE3\x80\x80");
            const std::size_t at = std::min(ascii, ideographic);
            if (at != std::string_view::npos) {
                name = textio::trimmedUtf8(code.substr(at + (at == ascii ? 1 : 3)));
                code = textio::trimmedUtf8(code.substr(0, at));
            }
        } else {
            name = text(stock.name, false, name_);
        }
        number_ = RowNumberCounter<char>(static_cast<int>(number));
        cells_.setCell(kColNumber, number_.text());
        cells_.setCell(kColCode, code);
        cells_.setCell(kColName, name);
        cells_.setCell(kColShares, text(stock.shares, true, shares_));
        cells_.setCell(kColUnitPrice, text(stock.price, true, price_));
        cells_.setCell(kColDividendPerShare, dividendOf(code));
        Utf8HoldingsEncoder::appendLine(cells_, out);
    }

private:
    // A field in UTF-8 without surrounding blanks, in `buffer`; without "," when
    // dropCommas.
    std::string_view text(qsizetype field, bool dropCommas, std::string& buffer) {
        appendCodePage932FieldUtf8(fields_.raw(field), fields_.span(field).doubledQuotes,
                                   dropCommas, buffer, units_);
        return textio::trimmedUtf8(buffer);
    }

    std::string_view dividendOf(std::string_view code) {
        const bool ascii = std::all_of(code.begin(), code.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            // Most codes are ASCII: widened in place, without a text of their own.
            codeUnits_.resize(static_cast<qsizetype>(code.size()));
            char16_t* out = reinterpret_cast<char16_t*>(codeUnits_.data());
            for (const char c : code)
                *out++ = static_cast<unsigned char>(c);
        } else {
            codeUnits_ = textio::fromUtf8Text(code);
        }
        return utf8Of(kept_.dividendOf(codeUnits_), dividend_);
    }

    const KeptDividends& kept_;
    LineFields<char> fields_;
    Utf8Cells cells_;
    RowNumberCounter<char> number_;
    std::string code_, name_, shares_, price_, dividend_;
    std::vector<char16_t> units_;
    QString codeUnits_;
};

// Classifies the lines of a chunk in file order, the walker going on from the chunk
// before; the holdings it finds go to `holdings`. Stops at a stock header without one
// of its captions and returns its error, the holdings before it found.
std::optional<BrokerLineError> findHoldings(std::span<const std::string_view> lines,
                                            qsizetype firstNumber, qsizetype holdingsBefore,
                                            SectionWalker& walker,
                                            std::vector<HoldingLine>& holdings) {
    holdings.clear();
    LineFields<char> fields;
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines.size()); ++i) {
        const std::string_view line = lines[i];
        // The first two fields, when neither is blank, say all the walker needs of a line
        // but a header, which is read whole.
        const qsizetype size = static_cast<qsizetype>(line.size());
        fields.read(line.data(), size, walker.awaitsHeader() ? -1 : 2);
        const bool twoFilled = fields.count() == 2 && !fields.isBlank(0) && !fields.isBlank(1);
        if (!walker.awaitsHeader() && !twoFilled)
            fields.read(line.data(), size);
        try {
            const FilledFields filled = twoFilled ? FilledFields{2, 0} : fields.filled();
            if (walker.isHolding(fields, filled))
                holdings.push_back({i, walker.fields()});
        } catch (const textio::UserError& error) {
            return BrokerLineError(
                error, firstNumber + i,
                textio::decodeCodePage932(QByteArrayView(line.data(), line.size())),
                holdingsBefore + static_cast<qsizetype>(holdings.size()));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<qsizetype> writeSectionedHoldingsUtf8(const textio::FileBytes& file,
                                                    ExportLayout layout, const KeptDividends& kept,
                                                    Utf8HoldingsEncoder& encoder) {
    const int workers = textio::defaultWorkerCount();
    std::vector<Utf8SectionedTaker> takers(static_cast<std::size_t>(workers),
                                           Utf8SectionedTaker(kept));
    SectionWalker walker(captionsOf(layout));
    std::vector<HoldingLine> holdings;
    qsizetype holdingsBefore = 0;
    const bool taken = forEachCodePage932Chunk(
        file, [&](std::span<const std::string_view> lines, qsizetype firstNumber) {
            const std::optional<BrokerLineError> headerError =
                findHoldings(lines, firstNumber, holdingsBefore, walker, holdings);
            const qsizetype count = static_cast<qsizetype>(holdings.size());
            takeHoldingsInOrder(
                count, workers,
                [&](int worker, qsizetype h, std::string& out) {
                    const std::string_view line = lines[holdings[h].index];
                    try {
                        takers[static_cast<std::size_t>(worker)].take(line, holdings[h].fields,
                                                                      holdingsBefore + h + 1, out);
                    } catch (const textio::UserError& error) {
                        throw BrokerLineError(
                            error, firstNumber + holdings[h].index,
                            textio::decodeCodePage932(QByteArrayView(line.data(), line.size())),
                            holdingsBefore + h);
                    }
                },
                encoder);
            holdingsBefore += count;
            if (headerError)
                throw *headerError;
        });
    return taken ? std::optional<qsizetype>(holdingsBefore) : std::nullopt;
}

}  // namespace holdings
