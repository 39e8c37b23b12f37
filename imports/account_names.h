#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>
#include <vector>

// The account an import writes into kColAccount: the short name of what the broker's file
// calls the account of a holding (a section's title, an account field).
namespace imports {

// The account named by `named`, in the first form that applies:
// - "旧NISA" when the text holds 旧NISA;
// - "NISAつみたて", "NISA成長" or "NISA" when it holds NISA with つみたて, with 成長, or
//   without either;
// - "特定" or "一般" when it holds one of them (特定 first);
// - else the text inside its outer brackets, from the first opening bracket to the last
//   closing one, full-width or ASCII ("株式（信用預り）" → "信用預り"); else the text after
//   a leading "■"; else the text itself; each without surrounding blanks.
// NISA is found as holdings::isTaxFreeAccount finds it (ASCII or full-width letters,
// either case), so a holding is tax-free after the import exactly when the file's name of
// its account says so. An empty or blank text gives an empty account.
QString accountName(QStringView named);

// accountName of the names a file gives, the last few remembered: a file names only a
// few accounts, one section or line after another, so a name met lately costs a
// comparison or a few. One per thread.
class AccountNames {
public:
    // accountName(named); valid until the next call.
    const QString& of(QStringView named);
    // The same in UTF-8, as the holdings file holds it; valid until the next call.
    std::string_view utf8Of(QStringView named);
    // The same of a field of code page 932 as it stands in its line, its doubled quotes
    // still doubled (LineFields::raw), decoded only when it was not met lately.
    std::string_view utf8OfCodePage932(std::string_view raw, bool doubledQuotes);

private:
    // The accounts of the names met lately, by the name as text or as bytes.
    template <typename Name>
    struct Recent {
        struct Known {
            Name named;
            QString account;
            std::string utf8;
        };
        // How many: more than a file's accounts, few enough to look through.
        static constexpr std::size_t kRemembered = 8;
        std::vector<Known> known;
        std::size_t last = 0;      // the one found last
        std::size_t replaced = 0;  // the next to make room, once all are taken

        // The one of `named`, made by account() when not met lately.
        template <typename Key, typename Account>
        const Known& find(const Key& named, Account&& account);
    };

    Recent<QString> texts_;
    Recent<std::string> bytes_;
    std::vector<char16_t> units_;  // room to decode bytes into
};

}  // namespace imports
