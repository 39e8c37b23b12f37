#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "export_layout.h"
#include "holding_walker.h"
#include "line_fields.h"
#include "textio/user_error.h"

// Finding the stock holdings of the broker's lists in sections, 保有証券一覧 and
// ポートフォリオ一覧, line by line: which lines are holdings, and where the fields of each
// stand.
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

// Walks the lines of a download section by section and says which are stock holdings,
// taking the captions of each stock header as it passes. A stock section begins after a
// title "株式…）" at the next line that is not blank, its header, or at a line outside any
// section that holds every stock caption, whatever title came before it. A fund section,
// after a title "投資信託（…" or at a header with "ファンド名", is never one. Its holdings
// run up to a blank line, a line that holds only a title or a total ("…合計"), or the end
// of the file; every other line is passed over.
class SectionWalker final : public HoldingWalker {
public:
    explicit SectionWalker(const StockCaptions& captions) : captions_(captions) {}

    // Throws textio::UserError at a stock header without one of its captions: the header
    // after a stock title, or a line outside a section that begins with the code's caption.
    bool isHolding(LineFields<char16_t>& fields, const char16_t* data, qsizetype size) override {
        return walk(fields, data, size);
    }
    bool isHolding(LineFields<char>& fields, const char* data, qsizetype size) override {
        return walk(fields, data, size);
    }
    const HoldingFields& fields() const override { return stock_; }
    // The line of one field alone, no total, right before the section's header (blank
    // lines aside); none without one.
    const QString& sectionTitle() const override { return sectionTitle_; }

private:
    enum class Place { Outside, BeforeHeader, InStocks, InFunds };

    template <typename Char>
    bool walk(LineFields<Char>& fields, const Char* data, qsizetype size) {
        // The first two fields, when neither is blank, say all that is needed of a line but
        // one that may be a header, which is read whole. Text is read as far as a holding's
        // fields at once, which its reader then takes; bytes only so far, since a holding's
        // fields are taken on other threads.
        const bool mayBeHeader = place_ == Place::BeforeHeader || place_ == Place::Outside;
        const qsizetype ahead = sizeof(Char) == 2 && place_ == Place::InStocks
                                    ? std::max<qsizetype>(2, stock_.last() + 1)
                                    : 2;
        fields.read(data, size, mayBeHeader ? -1 : ahead);
        const bool twoFilled = fields.count() >= 2 && !fields.isBlank(0) && !fields.isBlank(1);
        if (!mayBeHeader && !twoFilled)
            fields.read(data, size);
        return isHolding(fields, twoFilled ? FilledFields{2, 0} : fields.filled());
    }

    // Whether the line whose fields these are, `filled` of them not blank, is a holding of
    // a stock section.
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
            const bool total = text.endsWith(u"合計");
            if (title || total) {
                place_ = !title                           ? Place::Outside
                         : text.startsWith(u"株式")       ? Place::BeforeHeader
                         : text.startsWith(u"投資信託（") ? Place::InFunds
                                                          : Place::Outside;
                title_ = title ? text : QString();
                return false;
            }
        }
        // Outside a stock section nothing is a holding: opening lines, totals, funds. A
        // line of one field alone there may be the title of the next section.
        if (place_ != Place::InStocks)
            title_ = filled.count == 1 ? fields.text(filled.first) : QString();
        return place_ == Place::InStocks;
    }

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
    void takeHeader(const LineFields<Char>& fields) {
        stock_.code = captionField(fields, captions_.code);
        stock_.name = captions_.name.isEmpty() ? stock_.code : captionField(fields, captions_.name);
        stock_.shares = captionField(fields, captions_.shares);
        stock_.price = captionField(fields, captions_.price);
        sectionTitle_ = title_;
    }

    const StockCaptions& captions_;
    Place place_ = Place::Outside;
    HoldingFields stock_;
    QString title_;         // the line before, when it may be a section's title
    QString sectionTitle_;  // the title before the section's header
};

}  // namespace imports::sections
