#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "code_page_932_fields.h"
#include "export_layout.h"
#include "strict_fields.h"
#include "textio/code_page_932.h"
#include "textio/user_error.h"

// Finding the stock holdings of the broker's downloads in sections, line by line: which
// lines are holdings, and where the fields of each stand. The same walk serves the lines
// as UTF-16 text and as the bytes of code page 932.
namespace imports::sections {

// The captions of a stock section's header that name the fields taken.
struct StockCaptions {
    QStringView code;  // the code, or code and name in one field where `name` is empty
    QStringView name;
    QStringView shares;
    QStringView price;
};

inline constexpr StockCaptions kHoldingsListCaptions{u"銘柄コード", u"銘柄名称", u"保有株数",
                                                     u"取得単価"};
inline constexpr StockCaptions kPortfolioCaptions{u"銘柄（コード）", {}, u"数量", u"取得単価"};

// A header with this caption is a fund section's, whatever else it holds.
inline constexpr QStringView kFundCaption = u"ファンド名";

inline const StockCaptions& captionsOf(ExportLayout layout) {
    return layout == ExportLayout::Portfolio ? kPortfolioCaptions : kHoldingsListCaptions;
}

inline QString missingCaptionMessage(QStringView caption) {
    return QStringLiteral("株式の見出しに「%1」の列がありません").arg(caption);
}

// Where a stock section's captions stand in its lines; the name's is the code's where
// they share a field.
struct StockFields {
    qsizetype code = 0;
    qsizetype name = 0;
    qsizetype shares = 0;
    qsizetype price = 0;

    bool codeHoldsName() const { return name == code; }
    qsizetype last() const { return std::max({code, name, shares, price}); }
    // The first of the fields that the line of `count` fields lacks, in the order code,
    // name, shares, price; nothing when it has them all.
    std::optional<qsizetype> missingIn(qsizetype count) const {
        for (const qsizetype field : {code, name, shares, price})
            if (field >= count)
                return field;
        return std::nullopt;
    }
};

// How many fields of a line are not blank, counted up to two, and the first of them.
struct FilledFields {
    int count = 0;
    qsizetype first = -1;
};

// The fields of one line, read off once: of UTF-16 text (char16_t) or of the bytes of
// code page 932 (char).
template <typename Char>
class LineFields {
public:
    // Reads as many fields as the line has, or only up to `limit`.
    void read(const Char* data, qsizetype size, qsizetype limit = -1) {
        data_ = data;
        size_ = size;
        spans_.clear();
        StrictFieldReader<Char> reader(data, size);
        FieldSpan field;
        while (static_cast<qsizetype>(spans_.size()) != limit && reader.next(field))
            spans_.push_back(field);
    }

    qsizetype count() const { return static_cast<qsizetype>(spans_.size()); }
    const FieldSpan& span(qsizetype i) const { return spans_[static_cast<std::size_t>(i)]; }

    // The field's text, doubled quotes folded, without surrounding blanks.
    QString text(qsizetype i) const { return untrimmedText(i).trimmed(); }

    // The field's text without "," and then without surrounding blanks: a blank that
    // stood before a comma at the end is a surrounding blank too.
    QString numberText(qsizetype i) const {
        QString text = untrimmedText(i);
        text.remove(u',');
        return text.trimmed();
    }

    // Whether the field holds blanks only, or nothing.
    bool isBlank(qsizetype i) const {
        // A doubled quote stands for a quote, which is no blank: the raw text will do.
        if constexpr (sizeof(Char) == 2) {
            return QStringView(data_ + span(i).begin, span(i).end - span(i).begin)
                .trimmed()
                .isEmpty();
        } else {
            const std::string_view bytes = raw(i);
            return textio::isCodePage932Blank(
                QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
    }

    // How many of the fields are not blank (counting stops at two), and the first of them.
    FilledFields filled() const {
        FilledFields filled;
        for (qsizetype i = 0; i < count() && filled.count < 2; ++i) {
            if (isBlank(i))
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

    // The units of a field as they stand in the line: the bytes of code page 932, or
    // UTF-16; doubled quotes still doubled, blanks kept.
    std::basic_string_view<Char> raw(qsizetype i) const {
        return std::basic_string_view<Char>(data_ + span(i).begin,
                                            static_cast<std::size_t>(span(i).end - span(i).begin));
    }

private:
    QString untrimmedText(qsizetype i) const {
        const FieldSpan& f = span(i);
        if constexpr (sizeof(Char) == 2) {
            return strictFieldText(QStringView(data_, size_), f, false);
        } else {
            return codePage932FieldText(raw(i), f.doubledQuotes, units_);
        }
    }

    const Char* data_ = nullptr;
    qsizetype size_ = 0;
    std::vector<FieldSpan> spans_;
    mutable std::vector<char16_t> units_;  // room to decode bytes into
};

// Walks the lines of a download section by section and says which are stock holdings,
// taking the captions of each stock header as it passes.
class SectionWalker {
public:
    explicit SectionWalker(const StockCaptions& captions) : captions_(captions) {}

    // Whether the line whose fields these are, `filled` of them not blank, is a holding of
    // a stock section (then fields() says where its fields stand). A stock section begins
    // after a title "株式…）" at the next line that is not blank, its header, or at a line
    // outside any section that holds every stock caption, whatever title came before it.
    // A fund section, after a title "投資信託（…" or at a header with "ファンド名", is never
    // one. Throws textio::UserError at a stock header without one of its captions: the
    // header after a stock title, or a line outside a section that begins with the code's
    // caption.
    template <typename Char>
    bool isHolding(const LineFields<Char>& fields, const FilledFields& filled) {
        if (place_ == Place::BeforeHeader) {
            if (filled.count > 0) {
                takeHeader(fields);
                place_ = Place::InStocks;
            }
            return false;
        }
        if (filled.count == 0) {
            place_ = Place::Outside;
            return false;
        }
        if (place_ == Place::Outside && takesHeader(fields, filled))
            return false;
        if (filled.count == 1) {
            const QString text = fields.text(filled.first);
            const bool title = text.endsWith(u'）') || text.endsWith(u')');
            if (title || text.endsWith(u"合計")) {
                place_ = !title                           ? Place::Outside
                         : text.startsWith(u"株式")       ? Place::BeforeHeader
                         : text.startsWith(u"投資信託（") ? Place::InFunds
                                                          : Place::Outside;
                return false;
            }
        }
        // Outside a stock section nothing is a holding: opening lines, totals, funds.
        return place_ == Place::InStocks;
    }

    const StockFields& fields() const { return stock_; }
    // Whether the next line that is not blank may be a stock header, which must be read
    // whole: outside a stock section, any line may be one.
    bool awaitsHeader() const { return place_ == Place::BeforeHeader || place_ == Place::Outside; }

private:
    enum class Place { Outside, BeforeHeader, InStocks, InFunds };

    // Whether a line outside a section is a header, then taken: of funds (InFunds), or of
    // stocks (InStocks) when it holds every stock caption or begins with the code's.
    template <typename Char>
    bool takesHeader(const LineFields<Char>& fields, const FilledFields& filled) {
        if (fields.find(kFundCaption) >= 0) {
            place_ = Place::InFunds;
            return true;
        }
        const bool holdsEveryCaption =
            fields.find(captions_.code) >= 0 &&
            (captions_.name.isEmpty() || fields.find(captions_.name) >= 0) &&
            fields.find(captions_.shares) >= 0 && fields.find(captions_.price) >= 0;
        if (!holdsEveryCaption && fields.text(filled.first) != captions_.code)
            return false;
        takeHeader(fields);
        place_ = Place::InStocks;
        return true;
    }

    template <typename Char>
    qsizetype captionField(const LineFields<Char>& fields, QStringView caption) const {
        const qsizetype field = fields.find(caption);
        if (field < 0)
            throw textio::UserError(missingCaptionMessage(caption));
        return field;
    }

    template <typename Char>
    void takeHeader(const LineFields<Char>& fields) {
        stock_.code = captionField(fields, captions_.code);
        stock_.name = captions_.name.isEmpty() ? stock_.code : captionField(fields, captions_.name);
        stock_.shares = captionField(fields, captions_.shares);
        stock_.price = captionField(fields, captions_.price);
    }

    const StockCaptions& captions_;
    Place place_ = Place::Outside;
    StockFields stock_;
};

}  // namespace imports::sections
