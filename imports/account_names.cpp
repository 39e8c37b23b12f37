#include "account_names.h"

#include "code_page_932_fields.h"

#include <algorithm>
#include <utility>

namespace imports {

namespace {

// The text with its letters as ASCII in upper case (full-width and lower-case letters
// alike), so that NISA is found in any of the spellings the tax rule takes.
QString foldedLetters(QStringView text) {
    QString folded = text.toString();
    for (QChar& c : folded) {
        char16_t u = c.unicode();
        if ((u >= u'Ａ' && u <= u'Ｚ') || (u >= u'ａ' && u <= u'ｚ'))
            u = static_cast<char16_t>(u - u'Ａ' + u'A');
        if (u >= u'a' && u <= u'z')
            u = static_cast<char16_t>(u - u'a' + u'A');
        c = QChar(u);
    }
    return folded;
}

// A name to remember, as its own copy.
QString ownCopy(QStringView name) {
    return name.toString();
}
std::string ownCopy(std::string_view name) {
    return std::string(name);
}

bool isOpeningBracket(QChar c) {
    return c == u'（' || c == u'(';
}

bool isClosingBracket(QChar c) {
    return c == u'）' || c == u')';
}

// What an account without a name of the usual kinds is called: the text inside the outer
// brackets, or after the mark of a title, or the text itself.
QString otherAccountName(QStringView named) {
    const QStringView text = named.trimmed();
    const auto open = std::find_if(text.begin(), text.end(), isOpeningBracket);
    const auto close = std::find_if(text.rbegin(), text.rend(), isClosingBracket);
    if (open != text.end() && close != text.rend() && open < close.base() - 1) {
        const qsizetype from = open - text.begin() + 1;
        const qsizetype to = close.base() - 1 - text.begin();
        return text.sliced(from, to - from).trimmed().toString();
    }
    if (text.startsWith(u'■'))
        return text.sliced(1).trimmed().toString();
    return text.toString();
}

}  // namespace

QString accountName(QStringView named) {
    const QString folded = foldedLetters(named);
    if (folded.contains(u"旧NISA"))
        return QStringLiteral("旧NISA");
    if (folded.contains(u"NISA")) {
        if (folded.contains(u"つみたて"))
            return QStringLiteral("NISAつみたて");
        if (folded.contains(u"成長"))
            return QStringLiteral("NISA成長");
        return QStringLiteral("NISA");
    }
    if (folded.contains(u"特定"))
        return QStringLiteral("特定");
    if (folded.contains(u"一般"))
        return QStringLiteral("一般");
    return otherAccountName(named);
}

template <typename Name>
template <typename Key, typename Account>
const typename AccountNames::Recent<Name>::Known& AccountNames::Recent<Name>::find(
    const Key& named, Account&& account) {
    if (last < known.size() && known[last].named == named)
        return known[last];
    for (std::size_t i = 0; i < known.size(); ++i) {
        if (known[i].named == named) {
            last = i;
            return known[i];
        }
    }
    const QString name = account();
    Known found{ownCopy(named), name, name.toStdString()};
    if (known.size() < kRemembered) {
        known.push_back(std::move(found));
        last = known.size() - 1;
    } else {
        // A name not met lately: the one remembered longest makes room.
        last = replaced;
        replaced = (replaced + 1) % kRemembered;
        known[last] = std::move(found);
    }
    return known[last];
}

const QString& AccountNames::of(QStringView named) {
    return texts_.find(named, [named] { return accountName(named); }).account;
}

std::string_view AccountNames::utf8Of(QStringView named) {
    return texts_.find(named, [named] { return accountName(named); }).utf8;
}

std::string_view AccountNames::utf8OfCodePage932(std::string_view raw, bool doubledQuotes) {
    return bytes_
        .find(raw, [&] { return accountName(codePage932FieldText(raw, doubledQuotes, units_)); })
        .utf8;
}

}  // namespace imports
