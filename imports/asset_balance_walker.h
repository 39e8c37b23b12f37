#pragma once

#include <QString>
#include <QStringView>
#include <string>

#include "export_layout.h"
#include "holding_walker.h"

// Finding the domestic stocks of the second broker's holdings downloads line by line.
namespace imports {

// A section of holdings begins at its header, the first line outside a section that holds
// the layout's caption of the code, wherever it stands; the header must hold the other
// captions too. A line of the section is a holding up to a line that is blank or whose
// first field begins with "■" (a title), and in JapaneseStocks a totals line (its first
// field blank, a field that ends with "合計"). In AllHoldings only the lines of the kind
// "国内株式" are holdings; the others are passed over. Every line outside a section is
// passed over.
class AssetBalanceWalker final : public HoldingWalker {
public:
    // REQUIRES: layout is AllHoldings or JapaneseStocks.
    explicit AssetBalanceWalker(ExportLayout layout);

    // Throws textio::UserError at a header without one of its captions ("株式の見出しに
    // 「<caption>」の列がありません") and, in AllHoldings, at a line of a section that has no
    // field where the header has 種別 (listIndexMessage).
    bool isHolding(LineFields<char16_t>& fields, const char16_t* data, qsizetype size) override;
    bool isHolding(LineFields<char>& fields, const char* data, qsizetype size) override;
    const HoldingFields& fields() const override { return stock_; }
    // In JapaneseStocks, which names a holding's account there: the first field of the last
    // line before its header that began with "■", without the mark. In AllHoldings each
    // holding's 口座 names it (fields().account).
    const QString& sectionTitle() const override { return sectionTitle_; }

    // The captions that a header must hold, the kind's and the account's empty where the
    // layout has no such column.
    struct Captions {
        QStringView kind;
        QStringView code;
        QStringView name;
        QStringView shares;
        QStringView price;
        QStringView account;
    };

private:
    template <typename Char>
    bool walk(LineFields<Char>& fields, const Char* data, qsizetype size);
    template <typename Char>
    void takeHeader(const LineFields<Char>& fields);
    template <typename Char>
    bool isDomesticStock(const LineFields<Char>& fields) const;

    enum class Place { Outside, InSection };

    const Captions& captions_;
    const bool totalsEndSections_;
    // The kind of product in the usual spelling, as the bytes of code page 932.
    const std::string domesticStockBytes_;
    Place place_ = Place::Outside;
    HoldingFields stock_;
    qsizetype kind_ = -1;
    QString title_;         // of the last title line, without its mark
    QString sectionTitle_;  // the title before the section's header
};

}  // namespace imports
