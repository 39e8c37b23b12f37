#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <algorithm>
#include <initializer_list>
#include <optional>

#include "line_fields.h"
#include "textio/user_error.h"

// Walking a download of holdings line by line: which lines are holdings, and where the
// fields of each stand. One walker serves the lines as UTF-16 text and as the bytes of
// code page 932, so that both ways of reading a download find the same holdings.
namespace imports {

// The field of a stock header that holds the caption. Throws textio::UserError
// "株式の見出しに「<caption>」の列がありません" when none does.
template <typename Char>
qsizetype captionField(const LineFields<Char>& fields, QStringView caption) {
    const qsizetype field = fields.find(caption);
    if (field < 0)
        throw textio::UserError(
            QStringLiteral("株式の見出しに「%1」の列がありません").arg(caption));
    return field;
}

// Where the fields of a holding line stand.
struct HoldingFields {
    qsizetype code = 0;
    qsizetype name = 0;  // the code's where code and name share a field
    qsizetype shares = 0;
    qsizetype price = 0;
    qsizetype account = -1;  // the account's field; -1 where the section's title names it

    bool codeHoldsName() const { return name == code; }
    qsizetype last() const { return std::max({code, name, shares, price, account}); }
    // The first of the fields that a line of `count` fields lacks, in the order code,
    // name, shares, price, account; nothing when it has them all.
    std::optional<qsizetype> missingIn(qsizetype count) const {
        for (const qsizetype field : {code, name, shares, price, account})
            if (field >= count)
                return field;
        return std::nullopt;
    }
};

// Goes through the lines of one download in file order, each line once.
class HoldingWalker {
public:
    virtual ~HoldingWalker() = default;

    // Whether the line of `size` units at `data` is a holding; then fields() says where
    // its fields stand. Reads the line into `fields`, as far as it needs to: as many
    // fields as fields().last() or more may still have to be read for the holding.
    // Throws textio::UserError at a line that ends the walk (a stock header without one of
    // its captions, a line too short to say whether it is a holding).
    virtual bool isHolding(LineFields<char16_t>& fields, const char16_t* data, qsizetype size) = 0;
    virtual bool isHolding(LineFields<char>& fields, const char* data, qsizetype size) = 0;

    // Where the fields of the last line found a holding stand.
    virtual const HoldingFields& fields() const = 0;

    // The title of the last holding's section, without surrounding blanks, which names its
    // account where fields().account is -1; empty without one. The same text for every
    // holding of a section, which a reader may tell by its data.
    virtual const QString& sectionTitle() const = 0;

    // The account of the last line found a holding, read into `fields` as far as fields()
    // go: the text of its account field, or the title of its section, without surrounding
    // blanks. The view is valid until the next call; `room` may hold its text.
    QStringView account(const LineFields<char16_t>& fields, QString& room) const {
        if (this->fields().account < 0)
            return sectionTitle();
        room = fields.text(this->fields().account);
        return room;
    }
};

}  // namespace imports
