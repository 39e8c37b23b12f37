#include "walked_holdings.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "account_names.h"
#include "broker_line_error.h"
#include "code_page_932_fields.h"
#include "holdings/grid_columns.h"
#include "holdings/row_numbers.h"
#include "holdings_in_parallel.h"
#include "textio/code_page_932.h"
#include "textio/file_reading.h"
#include "textio/parallel_work.h"
#include "textio/utf8_encoding.h"

namespace imports {

namespace {

using holdings::GridRow;
using holdings::RowNumberCounter;
using imports::BrokerLineError;

bool isBlank(QChar c) {
    return c == u' ' || c == u'\u3000';
}

// The row of a holding line of UTF-16 text, but for its account.
GridRow holdingRow(const LineFields<char16_t>& fields, const HoldingFields& stock, qsizetype number,
                   const KeptCells& kept) {
    GridRow row;
    row[holdings::kColNumber] =
        holdings::rowNumberText(RowNumberCounter<char16_t>(static_cast<int>(number))).toString();
    row[holdings::kColCode] = fields.text(stock.code);
    if (stock.codeHoldsName()) {
        const QString both = std::move(row[holdings::kColCode]);
        const auto blank = std::find_if(both.begin(), both.end(), isBlank);
        const qsizetype at = blank - both.begin();
        row[holdings::kColCode] = both.first(at).trimmed();
        row[holdings::kColName] = blank == both.end() ? QString() : both.sliced(at + 1).trimmed();
    } else {
        row[holdings::kColName] = fields.text(stock.name);
    }
    row[holdings::kColShares] = fields.numberText(stock.shares);
    row[holdings::kColUnitPrice] = fields.numberText(stock.price);
    const KeptCells::Cells keptCells = kept.of(row[holdings::kColCode]);
    row[holdings::kColDividendPerShare] = keptCells.dividend.toString();
    row[holdings::kColPayMonths] = keptCells.payMonths.toString();
    return row;
}

}  // namespace

void forEachWalkedHolding(const textio::FileBytes& file, HoldingWalker& walker,
                          const KeptCells& kept, const HoldingSink& onHolding,
                          qsizetype firstNumber) {
    LineFields<char16_t> fields;
    QString account;
    AccountNames accounts;
    qsizetype holdings = 0;
    textio::readTextLines(file, [&](qsizetype lineNumber, QStringView line) {
        try {
            if (!walker.isHolding(fields, line.utf16(), line.size()))
                return;
            // Only as far as the fields wanted, unless the walker read so far; the message
            // of a line that lacks one counts them all.
            const qsizetype wanted = walker.fields().last() + 1;
            if (!fields.reachesField(wanted))
                fields.read(line.utf16(), line.size(), wanted);
            if (const std::optional<qsizetype> missing =
                    walker.fields().missingIn(fields.count())) {
                fields.read(line.utf16(), line.size());
                throw textio::UserError(imports::listIndexMessage(*missing, fields.count()));
            }
        } catch (const textio::UserError& error) {
            throw BrokerLineError(error, lineNumber, line, holdings);
        }
        GridRow row = holdingRow(fields, walker.fields(), firstNumber + holdings, kept);
        ++holdings;
        const QStringView named = walker.account(fields, account);
        row[holdings::kColAccount] = accounts.of(named);
        onHolding(row, named);
    });
}

namespace {

// A holding line of a chunk: which line, where its fields stand, and the account its
// section's title names (of the chunk's SectionAccounts), or -1 where a field names it.
struct HoldingLine {
    qsizetype index = 0;
    HoldingFields fields;
    int account = -1;
};

// The accounts that the titles of the sections of a chunk name, in UTF-8, each once for
// a run of holdings under the same title.
class SectionAccounts {
public:
    void clear() {
        accounts_.clear();
        title_.clear();
    }
    // The account of the holdings under `title`, HoldingWalker::sectionTitle.
    int of(const QString& title) {
        // The title of a section is one text while it lasts, kept alive by title_: only
        // where its data change may the title have.
        if (accounts_.empty() || title.constData() != title_.constData()) {
            if (accounts_.empty() || title != title_)
                accounts_.emplace_back(names_.utf8Of(title));
            title_ = title;
        }
        return static_cast<int>(accounts_.size()) - 1;
    }
    const std::string& operator[](int account) const {
        return accounts_[static_cast<std::size_t>(account)];
    }

private:
    AccountNames names_;
    std::vector<std::string> accounts_;
    QString title_;  // of the last account, sharing the walker's text
};

// Takes holding lines of code page 932 into lines of the holdings file in UTF-8; one per
// thread, with room of its own.
class Utf8HoldingTaker {
public:
    explicit Utf8HoldingTaker(const KeptCells& kept) : kept_(kept) {}

    // Appends the row of the holding line to out, of `fields` fields, its account
    // `account` or, for none, the text of its account field; returns whether it holds an
    // account or pay months. Throws textio::UserError for a line that lacks one of the
    // fields.
    bool take(std::string_view line, const HoldingFields& stock, const std::string* account,
              qsizetype number, int fields, std::string& out) {
        // Only as far as the fields wanted; the message of a line that lacks one counts
        // them all.
        const qsizetype size = static_cast<qsizetype>(line.size());
        fields_.read(line.data(), size, stock.last() + 1);
        if (const std::optional<qsizetype> missing = stock.missingIn(fields_.count())) {
            fields_.read(line.data(), size);
            throw textio::UserError(imports::listIndexMessage(*missing, fields_.count()));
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
        cells_.setCell(holdings::kColNumber, number_.text());
        cells_.setCell(holdings::kColCode, code);
        cells_.setCell(holdings::kColName, name);
        cells_.setCell(holdings::kColShares, text(stock.shares, true, shares_));
        cells_.setCell(holdings::kColUnitPrice, text(stock.price, true, price_));
        keptCellsOf(code);
        cells_.setCell(holdings::kColDividendPerShare, dividend_);
        cells_.setCell(holdings::kColPayMonths, payMonths_);
        cells_.setCell(
            holdings::kColAccount,
            account ? *account
                    : accounts_.utf8OfCodePage932(fields_.raw(stock.account),
                                                  fields_.span(stock.account).doubledQuotes));
        holdings::Utf8HoldingsEncoder::appendLine(cells_, out, fields);
        return cells_.holdsAddedColumns();
    }

private:
    // A field in UTF-8 without surrounding blanks, in `buffer`; without "," when
    // dropCommas.
    std::string_view text(qsizetype field, bool dropCommas, std::string& buffer) {
        imports::appendCodePage932FieldUtf8(fields_.raw(field), fields_.span(field).doubledQuotes,
                                            dropCommas, buffer, units_);
        return textio::trimmedUtf8(buffer);
    }

    // The cells kept for the code, into dividend_ and payMonths_.
    void keptCellsOf(std::string_view code) {
        const KeptCells::Cells kept = kept_.ofUtf8(code, codeUnits_);
        holdings::utf8Of(kept.dividend, dividend_);
        holdings::utf8Of(kept.payMonths, payMonths_);
    }

    const KeptCells& kept_;
    LineFields<char> fields_;
    holdings::Utf8Cells cells_;
    RowNumberCounter<char> number_;
    std::string code_, name_, shares_, price_, dividend_, payMonths_;
    std::vector<char16_t> units_;
    QString codeUnits_;
    AccountNames accounts_;  // of the account fields
};

QString decodedLine(std::string_view line) {
    return textio::decodeCodePage932(QByteArrayView(line.data(), line.size()));
}

// Walks the lines of a chunk in file order, the first numbered firstLine, the walker going
// on from the chunk before; the holdings it finds go to `holdings`, the accounts their
// sections' titles name to `accounts`. Stops at a line that the walker throws at and
// returns its error, the holdings before it found.
std::optional<BrokerLineError> findHoldings(std::span<const std::string_view> lines,
                                            qsizetype firstLine, qsizetype holdingsBefore,
                                            HoldingWalker& walker,
                                            std::vector<HoldingLine>& holdings,
                                            SectionAccounts& accounts) {
    holdings.clear();
    accounts.clear();
    LineFields<char> fields;
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines.size()); ++i) {
        const std::string_view line = lines[i];
        try {
            if (!walker.isHolding(fields, line.data(), static_cast<qsizetype>(line.size())))
                continue;
            const HoldingFields& stock = walker.fields();
            holdings.push_back(
                {i, stock, stock.account < 0 ? accounts.of(walker.sectionTitle()) : -1});
        } catch (const textio::UserError& error) {
            return BrokerLineError(error, firstLine + i, decodedLine(line),
                                   holdingsBefore + static_cast<qsizetype>(holdings.size()));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<qsizetype> writeWalkedHoldingsUtf8(const textio::FileBytes& file,
                                                 HoldingWalker& walker, const KeptCells& kept,
                                                 holdings::Utf8HoldingsEncoder& encoder,
                                                 qsizetype firstNumber) {
    const int workers = textio::defaultWorkerCount();
    std::vector<Utf8HoldingTaker> takers(static_cast<std::size_t>(workers), Utf8HoldingTaker(kept));
    std::vector<HoldingLine> holdings;
    SectionAccounts accounts;
    const int fields = encoder.lineFields();
    qsizetype holdingsBefore = 0;
    const bool asBytes = imports::forEachCodePage932Chunk(
        file, [&](std::span<const std::string_view> lines, qsizetype firstLine) {
            const std::optional<BrokerLineError> walkError =
                findHoldings(lines, firstLine, holdingsBefore, walker, holdings, accounts);
            const qsizetype count = static_cast<qsizetype>(holdings.size());
            imports::takeHoldingsInOrder(
                count, workers,
                [&](int worker, qsizetype h, std::string& out) {
                    const HoldingLine& holding = holdings[static_cast<std::size_t>(h)];
                    const std::string_view line = lines[holding.index];
                    const std::string* account =
                        holding.account < 0 ? nullptr : &accounts[holding.account];
                    try {
                        return takers[static_cast<std::size_t>(worker)].take(
                            line, holding.fields, account, firstNumber + holdingsBefore + h, fields,
                            out);
                    } catch (const textio::UserError& error) {
                        throw BrokerLineError(error, firstLine + holding.index, decodedLine(line),
                                              holdingsBefore + h);
                    }
                },
                encoder);
            holdingsBefore += count;
            if (walkError)
                throw *walkError;
        });
    if (!asBytes)
        return std::nullopt;
    return holdingsBefore;
}

}  // namespace imports
