// The short name an import gives each holding's account, from what the broker's files
// call it: section titles of both lists, the second broker's 口座 field and ■ titles.
#include "imports/account_names.h"

#include <gtest/gtest.h>

#include <QString>
#include <ostream>

#include "holdings/dividend_tax.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace imports {
namespace {

struct NameCase {
    const char* named;
    const char* account;
};

const NameCase kNameCases[] = {
    // 保有証券一覧 and ポートフォリオ一覧: the section's title.
    {"株式（特定預り）", "特定"},
    {"株式（一般預り）", "一般"},
    {"株式（NISA預り（成長投資枠））", "NISA成長"},
    {"株式（NISA預り（つみたて投資枠））", "NISAつみたて"},
    {"株式（NISA預り）", "NISA"},
    {"株式（旧NISA預り）", "旧NISA"},
    {"株式（現物/特定預り）", "特定"},
    {"株式（現物/一般預り）", "一般"},
    {"株式（現物/NISA預り（成長投資枠））", "NISA成長"},
    {"株式（信用預り）", "信用預り"},
    {"国内株式（信用預り（制度））", "信用預り（制度）"},  // the outer brackets
    {"株式(信用預り)", "信用預り"},                        // ASCII brackets
    {"株式(信用預り）", "信用預り"},                       // one of each
    {"株式（ 信用預り　）", "信用預り"},                   // blanks inside
    {"株式", "株式"},                                      // no brackets
    {"株式（信用", "株式（信用"},                          // no closing bracket
    {"）株式（", "）株式（"},                              // none after the opening one
    {"株式（）", ""},
    // The second broker: its 口座 field, and its titles (the mark the walker drops, or
    // not).
    {"特定", "特定"},
    {"一般", "一般"},
    {"NISA成長投資枠", "NISA成長"},
    {"NISAつみたて投資枠", "NISAつみたて"},
    {"旧NISA", "旧NISA"},
    {"特定口座", "特定"},
    {"■特定口座", "特定"},
    {"■NISA成長投資枠", "NISA成長"},
    {"■信用取引口座", "信用取引口座"},
    {" ■ 信用取引口座 ", "信用取引口座"},
    {"■信用取引（制度）", "制度"},  // the brackets before the mark
    // NISA in every spelling that the tax rule knows.
    {"nisa成長投資枠", "NISA成長"},
    {"ＮＩＳＡ（つみたて）", "NISAつみたて"},
    {"旧ｎｉｓａ", "旧NISA"},
    {"旧 NISA", "NISA"},  // 旧 not right before it
    {"NIS A", "NIS A"},
    // The first name that applies.
    {"NISA（特定）", "NISA"},
    {"つみたて成長NISA", "NISAつみたて"},
    {"特定/一般", "特定"},
    {"一般（特定）", "特定"},
    {"", ""},
    {"　 ", ""},
};

TEST(AccountNames, TheShortNameOfWhatAFileCallsTheAccount) {
    for (const NameCase& c : kNameCases) {
        const QString named = QString::fromUtf8(c.named);
        EXPECT_EQ(accountName(named), QString::fromUtf8(c.account)) << c.named;
        // A holding pays no tax after the import exactly when the file's name says so.
        EXPECT_EQ(holdings::isTaxFreeAccount(accountName(named)), holdings::isTaxFreeAccount(named))
            << c.named;
    }
}

// Remembered names give what the rule gives, however many a file names and in whatever
// order they come.
TEST(AccountNames, RememberedNamesGiveWhatTheRuleGives) {
    AccountNames names;
    for (int round = 0; round < 3; ++round) {
        for (const NameCase& c : kNameCases) {
            SCOPED_TRACE(c.named);
            const QString named = QString::fromUtf8(c.named);
            EXPECT_EQ(names.of(named), QString::fromUtf8(c.account));
            EXPECT_EQ(names.utf8Of(named), std::string_view(c.account));
            EXPECT_EQ(names.of(named), QString::fromUtf8(c.account)) << "asked again";
        }
    }
}

}  // namespace
}  // namespace imports
