#include "textio/utf8_encoding.h"

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <string>
#include <vector>

namespace textio {
namespace {

std::string qtUtf8(const std::u16string& text) {
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(QStringView(text.data(), std::ssize(text)));
    return bytes.toStdString();
}

// Every length of sequence, and surrogates paired and alone at each place, give Qt's
// own bytes; what was already in the buffer stays in front.
TEST(AppendUtf8, GivesTheBytesOfQtsEncoder) {
    const std::vector<std::u16string> texts = {
        u"",
        u"7650,\"x\"\r\n",
        u"\u00e9\u07ff",                         // two bytes
        u"\u0800\u682a\u5f0f\uffff",             // three bytes
        u"a\U0001F600b\U0010FFFF",               // pairs, four bytes
        std::u16string{u'a', 0xD83D},            // a high surrogate at the end
        std::u16string{0xD83D, u'"', u'x'},      // a high surrogate before an ASCII character
        std::u16string{0xDE00, u'x'},            // a low surrogate alone
        std::u16string{0xD83D, 0xD83D, 0xDE00},  // a lone high before a pair
    };
    for (const std::u16string& text : texts) {
        std::string out = "before";
        appendUtf8(out, text.data(), std::ssize(text));
        EXPECT_EQ(out, "before" + qtUtf8(text)) << qtUtf8(text);
    }
}

// Trimming UTF-8 takes away what QString::trimmed takes away of the same text: blanks
// of one to three bytes at either end, none inside, and every character when all are
// blanks.
TEST(TrimmedUtf8, TrimsAsQStringTrims) {
    const std::vector<std::u16string> texts = {
        u"",
        u"7203",
        u" \t7203\r\n ",
        u"\u3000130A\u3000",
        u"\u00a0\u2003\u205f x y \u0085",
        u"\u3000 \u3000",
        u"\u30007 2\u30000\u3000",
        u"\U0001F600 \U0001F600",
        u"\u4e00\u3000",
    };
    for (const std::u16string& text : texts) {
        const std::string utf8 = qtUtf8(text);
        const QString trimmed = QStringView(text.data(), std::ssize(text)).trimmed().toString();
        EXPECT_EQ(std::string(trimmedUtf8(utf8)), trimmed.toStdString()) << utf8;
    }
}

// A U+FEFF at the start is a character of the text, as a file's decoder reads it there,
// not a byte-order mark to drop; a malformed sequence gives U+FFFD.
TEST(FromUtf8Text, KeepsAU_FEFFAtTheStart) {
    EXPECT_EQ(fromUtf8Text("\xEF\xBB\xBF"
                           "a"),
              QStringView(u"\uFEFFa").toString());
    EXPECT_EQ(fromUtf8Text("\xEF\xBB\xBF\xEF\xBB\xBF"), QStringView(u"\uFEFF\uFEFF").toString());
    EXPECT_EQ(fromUtf8Text("\xE6\x97\xA5\xFF"), QStringView(u"\u65E5\uFFFD").toString());
    EXPECT_EQ(fromUtf8Text(""), QString());
}

}  // namespace
}  // namespace textio
