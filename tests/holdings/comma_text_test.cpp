#include "holdings/comma_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "grid_test_util.h"

namespace holdings {
namespace {

struct FormatCase {
    std::vector<QString> texts;
    QString expected;
};

TEST(formatCommaText, QuotesOnlyWhereNeeded) {
    const std::vector<FormatCase> cases = {
        {{"a", "b"}, "a,b"},
        {{"", "", ""}, ",,"},
        {{"a b"}, "\"a b\""},
        {{"a\tb"}, "\"a\tb\""},
        {{"1,234"}, "\"1,234\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{" "}, "\" \""},
        {{QString(QChar(0x01))}, QString("\"") + QChar(0x01) + "\""},
        // DEL, no-break space, the ideographic space and Japanese text stay bare.
        {{QString(QChar(0x7F)) + QChar(0xA0) + QChar(0x3000) + QStringLiteral("銘柄")},
         QString(QChar(0x7F)) + QChar(0xA0) + QChar(0x3000) + QStringLiteral("銘柄")},
        {{QStringLiteral("トヨタ"), "100"}, QStringLiteral("トヨタ,100")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatCommaText(c.texts), c.expected);
}

TEST(formatCommaText, EmptyRowIsNineCommas) {
    const GridRow empty{};
    EXPECT_EQ(formatCommaText(empty), QString(9, u','));
}

struct ParseCase {
    QString line;
    QStringList fields;
};

TEST(parseCommaText, FollowsTheFieldRules) {
    const std::vector<ParseCase> cases = {
        {"", {}},
        {"  \t ", {}},
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {",a", {"", "a"}},
        {"a,", {"a", ""}},           // a final comma adds an empty field
        {"a,  ", {"a"}},             // a comma followed only by blanks adds none
        {"  a,b", {"a", "b"}},       // leading blanks are skipped
        {"a b,c", {"a", "b", "c"}},  // an unquoted blank splits the field
        {"a , b", {"a", "b"}},       // blanks around commas are separators
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"1,234\",x", {"1,234", "x"}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},  // text right after a closing quote is a new field
        {"\"open, to the end", {"open, to the end"}},
        {"\"\"", {""}},
        {"\" \"", {" "}},
        {QStringLiteral("銘柄,\u3000全角"), {QStringLiteral("銘柄"), QStringLiteral("\u3000全角")}},
        {QString("a,b") + QChar(0) + ",c", {"a", "b"}},  // NUL ends the line
        {QString("a,") + QChar(0) + "x", {"a", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseCommaText(c.line), c.fields) << c.line.toStdString();
}

TEST(CommaText, RoundTripsTextsWithoutLineBreaks) {
    const std::vector<std::vector<QString>> rows = {
        {"1", "7203", QStringLiteral("トヨタ自動車"), "100", "2,500", "60", "", "", "", "memo"},
        {"a,b", "\"quoted\"", " lead", "trail ", "tab\there", "x\"y", "", ",", "\"", "  "},
        {QString(QChar(0x3000)), QString(QChar(0x7F)), "a b c", "", "", "", "", "", "", ""},
    };
    for (const auto& texts : rows) {
        const QStringList parsed = parseCommaText(formatCommaText(texts));
        ASSERT_EQ(parsed.size(), static_cast<qsizetype>(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(parsed[i], texts[i]) << "field " << i;
    }
}

}  // namespace
}  // namespace holdings
