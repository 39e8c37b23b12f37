#include "sectioned_export.h"

#include <algorithm>
#include <array>
#include <vector>

#include "grid_columns.h"
#include "strict_fields.h"
#include "textio/file_reading.h"

namespace holdings {

namespace {

// The captions of a stock section's header that name the fields taken.
struct StockCaptions {
    QStringView code;  // the code, or code and name in one field where `name` is empty
    QStringView name;
    QStringView shares;
    QStringView price;
};

constexpr StockCaptions kHoldingsListCaptions{u"銘柄コード", u"銘柄名称", u"保有株数", u"取得単価"};
constexpr StockCaptions kPortfolioCaptions{u"銘柄（コード）", {}, u"数量", u"取得単価"};

QString missingCaptionMessage(QStringView caption) {
    return QStringLiteral("株式の見出しに「%1」の列がありません").arg(caption);
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\u3000';
}

// A line's fields read off once, and what they say about the line.
class LineFields {
public:
    void read(QStringView line) {
        line_ = line;
        spans_.clear();
        StrictFieldReader reader = fieldReaderOf(line);
        FieldSpan field;
        while (reader.next(field))
            spans_.push_back(field);
    }

    qsizetype count() const { return static_cast<qsizetype>(spans_.size()); }
    // The field's text, doubled quotes folded, without surrounding blanks; without ","
    // when dropCommas.
    QString text(qsizetype index, bool dropCommas = false) const {
        return strictFieldText(line_, spans_[static_cast<std::size_t>(index)], dropCommas)
            .trimmed();
    }
    // How many fields are not blank (counting stops at two), and the first of them.
    struct Filled {
        int count = 0;
        qsizetype first = -1;
    };
    Filled filled() const {
        Filled filled;
        for (qsizetype i = 0; i < count() && filled.count < 2; ++i) {
            const FieldSpan& f = spans_[static_cast<std::size_t>(i)];
            if (line_.sliced(f.begin, f.end - f.begin).trimmed().isEmpty())
                continue;
            if (filled.count++ == 0)
                filled.first = i;
        }
        return filled;
    }
    // The first field whose text is `caption`, or -1.
    qsizetype find(QStringView caption) const {
        for (qsizetype i = 0; i < count(); ++i)
            if (text(i) == caption)
                return i;
        return -1;
    }

private:
    QStringView line_;
    std::vector<FieldSpan> spans_;
};

// Walks the lines of a download, section by section, and takes the holdings of its stock
// sections.
class SectionedReader {
public:
    SectionedReader(const StockCaptions& captions, const KeptDividends& kept,
                    const std::function<void(GridRow& row)>& onHolding)
        : captions_(captions), kept_(kept), onHolding_(onHolding) {}

    void take(qsizetype lineNumber, QStringView line) {
        fields_.read(line);
        const LineFields::Filled filled = fields_.filled();
        if (place_ == Place::BeforeHeader) {
            if (filled.count > 0) {
                takeHeader(lineNumber, line);
                place_ = Place::InStocks;
            }
            return;
        }
        if (filled.count == 0) {
            place_ = Place::Outside;
            return;
        }
        if (filled.count == 1) {
            const QString text = fields_.text(filled.first);
            const bool title = text.endsWith(u'）') || text.endsWith(u')');
            if (title || text.endsWith(u"合計")) {
                place_ = title && text.startsWith(u"株式") ? Place::BeforeHeader : Place::Outside;
                return;
            }
        }
        // Outside a stock section nothing is a holding: opening lines, totals, funds.
        if (place_ == Place::InStocks)
            takeHolding(lineNumber, line);
    }

private:
    enum class Place { Outside, BeforeHeader, InStocks };

    // Where the header's captions stand; the name's is the code's where they share a field.
    struct StockFields {
        qsizetype code = 0;
        qsizetype name = 0;
        qsizetype shares = 0;
        qsizetype price = 0;
    };

    [[noreturn]] void fail(const QString& message, qsizetype lineNumber, QStringView line) const {
        throw BrokerLineError(textio::UserError(message), lineNumber, line, holdings_);
    }

    qsizetype captionField(QStringView caption, qsizetype lineNumber, QStringView line) const {
        const qsizetype field = fields_.find(caption);
        if (field < 0)
            fail(missingCaptionMessage(caption), lineNumber, line);
        return field;
    }

    void takeHeader(qsizetype lineNumber, QStringView line) {
        stock_.code = captionField(captions_.code, lineNumber, line);
        stock_.name =
            captions_.name.isEmpty() ? stock_.code : captionField(captions_.name, lineNumber, line);
        stock_.shares = captionField(captions_.shares, lineNumber, line);
        stock_.price = captionField(captions_.price, lineNumber, line);
    }

    void takeHolding(qsizetype lineNumber, QStringView line) {
        for (const qsizetype field : {stock_.code, stock_.name, stock_.shares, stock_.price})
            if (field >= fields_.count())
                fail(listIndexMessage(field, fields_.count()), lineNumber, line);
        GridRow row;
        row[kColNumber] = QString::number(holdings_ + 1);
        row[kColCode] = fields_.text(stock_.code);
        if (stock_.name == stock_.code) {
            const QString both = std::move(row[kColCode]);
            const auto blank = std::find_if(both.begin(), both.end(), isBlank);
            const qsizetype at = blank - both.begin();
            row[kColCode] = both.first(at).trimmed();
            row[kColName] = blank == both.end() ? QString() : both.sliced(at + 1).trimmed();
        } else {
            row[kColName] = fields_.text(stock_.name);
        }
        row[kColShares] = fields_.text(stock_.shares, true);
        row[kColUnitPrice] = fields_.text(stock_.price, true);
        row[kColDividendPerShare] = kept_.dividendOf(row[kColCode]).toString();
        ++holdings_;
        onHolding_(row);
    }

    const StockCaptions& captions_;
    const KeptDividends& kept_;
    const std::function<void(GridRow& row)>& onHolding_;
    LineFields fields_;
    Place place_ = Place::Outside;
    StockFields stock_;
    qsizetype holdings_ = 0;
};

}  // namespace

void forEachSectionedHolding(const QString& path, ExportLayout layout, const KeptDividends& kept,
                             const std::function<void(GridRow& row)>& onHolding) {
    SectionedReader reader(
        layout == ExportLayout::Portfolio ? kPortfolioCaptions : kHoldingsListCaptions, kept,
        onHolding);
    textio::readTextLines(
        path, [&reader](qsizetype lineNumber, QStringView line) { reader.take(lineNumber, line); });
}

}  // namespace holdings
