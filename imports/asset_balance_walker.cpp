#include "asset_balance_walker.h"

#include <QChar>

#include "broker_line_error.h"
#include "textio/code_page_932.h"
#include "textio/user_error.h"

namespace imports {

namespace {

constexpr QStringView kDomesticStock = u"国内株式";
constexpr char16_t kTitleMark = u'■';

const AssetBalanceWalker::Captions kAllCaptions{
    u"種別", u"銘柄コード・ティッカー", u"銘柄", u"保有数量", u"平均取得価額", u"口座",
};
const AssetBalanceWalker::Captions kJapaneseStocksCaptions{
    {}, u"銘柄コード", u"銘柄名", u"保有数量［株］", u"平均取得価額［円］", {},
};

// Whether the first field's text begins with the mark of a title. Only a blank or the
// mark can stand first in a field whose trimmed text begins with the mark: in code page
// 932 both the mark and the ideographic blank begin with the byte 81. Any other field is
// known at its first unit, without decoding it.
template <typename Char>
bool beginsWithTitleMark(const LineFields<Char>& fields) {
    if (fields.count() == 0 || fields.raw(0).empty())
        return false;
    const auto first = static_cast<char16_t>(fields.raw(0).front());
    bool mayBegin = false;
    if constexpr (sizeof(Char) == 1)
        mayBegin = (first & 0xFF) == 0x81 || (first < 0x80 && QChar(first).isSpace());
    else
        mayBegin = first == kTitleMark || QChar(first).isSpace();
    return mayBegin && fields.text(0).startsWith(kTitleMark);
}

// Whether a field of the line ends with "合計".
template <typename Char>
bool holdsTotal(const LineFields<Char>& fields) {
    for (qsizetype i = 0; i < fields.count(); ++i)
        if (fields.text(i).endsWith(u"合計"))
            return true;
    return false;
}

}  // namespace

AssetBalanceWalker::AssetBalanceWalker(ExportLayout layout)
    : captions_(layout == ExportLayout::AllHoldings ? kAllCaptions : kJapaneseStocksCaptions),
      totalsEndSections_(layout == ExportLayout::JapaneseStocks),
      domesticStockBytes_(textio::encodeCodePage932(kDomesticStock).toStdString()) {}

bool AssetBalanceWalker::isHolding(LineFields<char16_t>& fields, const char16_t* data,
                                   qsizetype size) {
    return walk(fields, data, size);
}

bool AssetBalanceWalker::isHolding(LineFields<char>& fields, const char* data, qsizetype size) {
    return walk(fields, data, size);
}

template <typename Char>
bool AssetBalanceWalker::walk(LineFields<Char>& fields, const Char* data, qsizetype size) {
    if (place_ == Place::Outside) {
        fields.read(data, size);
        if (beginsWithTitleMark(fields)) {
            title_ = fields.text(0).sliced(1).trimmed();
        } else if (fields.find(captions_.code) >= 0) {
            takeHeader(fields);
            place_ = Place::InSection;
        }
        return false;
    }
    // In a section a line is known by its first field and its kind's: only a line that
    // ends the section needs more.
    fields.read(data, size, std::max<qsizetype>(kind_, 0) + 1);
    if (fields.count() == 0 || fields.isBlank(0)) {
        fields.read(data, size);
        if (fields.filled().count == 0 || (totalsEndSections_ && holdsTotal(fields))) {
            place_ = Place::Outside;
            return false;
        }
    } else if (beginsWithTitleMark(fields)) {
        title_ = fields.text(0).sliced(1).trimmed();
        place_ = Place::Outside;
        return false;
    }
    if (kind_ < 0)
        return true;
    if (kind_ >= fields.count()) {
        fields.read(data, size);
        throw textio::UserError(imports::listIndexMessage(kind_, fields.count()));
    }
    return isDomesticStock(fields);
}

template <typename Char>
void AssetBalanceWalker::takeHeader(const LineFields<Char>& fields) {
    kind_ = captions_.kind.isEmpty() ? -1 : captionField(fields, captions_.kind);
    stock_.code = captionField(fields, captions_.code);
    stock_.name = captionField(fields, captions_.name);
    stock_.shares = captionField(fields, captions_.shares);
    stock_.price = captionField(fields, captions_.price);
    stock_.account = captions_.account.isEmpty() ? -1 : captionField(fields, captions_.account);
    sectionTitle_ = title_;
}

template <typename Char>
bool AssetBalanceWalker::isDomesticStock(const LineFields<Char>& fields) const {
    // Nearly every line spells it so: compared as it stands, without a text of its own.
    if constexpr (sizeof(Char) == 1) {
        if (fields.raw(kind_) == domesticStockBytes_)
            return true;
    } else {
        if (fields.raw(kind_) ==
            std::u16string_view(kDomesticStock.utf16(),
                                static_cast<std::size_t>(kDomesticStock.size())))
            return true;
    }
    return fields.text(kind_) == kDomesticStock;
}

}  // namespace imports
