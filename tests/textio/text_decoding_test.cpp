/*
 * Checks the way from bytes to text and lines: choosing an encoding by mark or content, decoding,
 * cutting lines, reading files in chunks, and the messages of the errors on that way. Results are
 * mostly compared with a second route to the same answer. Chunked readers must give what decoding
 * and cutting the whole bytes gives, and the code page 932 decoder must agree with the system's
 * converter. Small helpers turn a thrown UserError into its message, so that failures compare as
 * plain strings. Tests on files write them into a temporary folder that the fixture owns, and
 * those that need permission bits to bind run in a child process.
 */
#include "textio/text_decoding.h"
#include "textio/file_reading.h"
#include "textio/line_splitting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "textio/error_codes.h"
#include "textio/file_error.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// QString, which these macros open when Qt is built inside one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << "\" [";
    // The code units in hex tell apart strings that look alike in print, such as U+FEFF before "a"
    // and "a" alone. std::hex stays set on the stream, hence the std::dec after each unit.
    for (QChar c : s)
        *os << ' ' << std::hex << static_cast<unsigned>(c.unicode()) << std::dec;
    *os << " ]";
}
QT_END_NAMESPACE

namespace textio {
namespace {

// Takes ints so that values above 7F need no cast at the call, and so that 00 can stand anywhere:
// a string literal turned into a QByteArray would end at its first NUL.
QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

const QByteArray kUtf8Mark = bytesOf({0xEF, 0xBB, 0xBF});

// The message decodeText fails with, or an empty text when it succeeds.
QString decodeFailure(const QByteArray& bytes) {
    // Only a UserError counts as a failure with a message; any other exception leaves this
    // function and fails the test that called it.
    try {
        decodeText(bytes);
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

// Builds the text unit by unit, without any check, so that half of a surrogate pair can be written
// too.
QString u16(std::initializer_list<char16_t> units) {
    QString out;
    for (char16_t u : units)
        out += QChar(u);
    return out;
}

// The reference for the file readers: cuts a text held whole and numbers its lines from 1, the
// number being taken before the line is added. The callback returns true to go on to the end.
std::vector<std::pair<qsizetype, QString>> linesOf(QStringView text) {
    std::vector<std::pair<qsizetype, QString>> lines;
    forEachLine(text, [&](QStringView line) {
        lines.emplace_back(static_cast<qsizetype>(lines.size() + 1), line.toString());
        return true;
    });
    return lines;
}

// Collects what the chunked reader hands over, in the shape that linesOf gives, so that the two
// compare directly. The numbers come from the reader itself and are thus checked as well.
std::vector<std::pair<qsizetype, QString>> readLines(const QString& path, qsizetype chunkBytes) {
    std::vector<std::pair<qsizetype, QString>> lines;
    readTextLines(path, chunkBytes, [&](qsizetype number, QStringView line) {
        lines.emplace_back(number, line.toString());
    });
    return lines;
}

// ASSERT returns from this helper only, so the calling test goes on, marked as failed. The bytes
// reach the disk when `file` goes out of scope, hence before the caller reads them.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// GoogleTest makes a new fixture for each test, so the name t.txt can be used by many tests
// without one seeing the file of another.
class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

// ---------------------------------------------------------------------------------
struct DetectCase {
    QByteArray bytes;
    // What detectEncoding answers from the mark alone; CodePage932 is its answer where there is no
    // mark.
    TextEncoding encoding;
    int markLength;
    // What the whole text is decoded as, where that is not what its mark says.
    std::optional<TextEncoding> asWholeText = std::nullopt;
};

TEST(detectEncoding, TestsTheMarksInOrder) {
    // Besides whole marks, the list holds marks cut short (EF BB, a lone FF or FE), one that
    // differs in its last byte, and one that does not stand at the start. All of these count as no
    // mark, with length 0.
    const std::vector<DetectCase> cases = {
        {"", TextEncoding::CodePage932, 0},
        {"abc", TextEncoding::CodePage932, 0},
        {kUtf8Mark, TextEncoding::Utf8WithMark, 3},
        {kUtf8Mark + "a", TextEncoding::Utf8WithMark, 3},
        {bytesOf({0xEF, 0xBB}), TextEncoding::CodePage932, 0},
        // No mark, but U+FEFE in UTF-8.
        {bytesOf({0xEF, 0xBB, 0xBE}), TextEncoding::CodePage932, 0, TextEncoding::Utf8WithoutMark},
        {bytesOf({0xFF, 0xFE}), TextEncoding::Utf16LE, 2},
        {bytesOf({0xFF, 0xFE, 0x41, 0x00}), TextEncoding::Utf16LE, 2},
        {bytesOf({0xFE, 0xFF, 0x00, 0x41}), TextEncoding::Utf16BE, 2},
        {bytesOf({0xFF}), TextEncoding::CodePage932, 0},
        {bytesOf({0xFE}), TextEncoding::CodePage932, 0},
        {bytesOf({0x00, 0xEF, 0xBB, 0xBF}), TextEncoding::CodePage932, 0,
         TextEncoding::Utf8WithoutMark},
    };
    for (const auto& c : cases) {
        // No mark has this length, so a call that left the value unset would fail the check below.
        int markLength = -1;
        EXPECT_EQ(detectEncoding(c.bytes, &markLength), c.encoding) << c.bytes.toHex().data();
        EXPECT_EQ(markLength, c.markLength) << c.bytes.toHex().data();
        TextEncoding viaDecode{};
        // decodeText throws on malformed UTF-8 behind a mark and would then end the test, so such
        // a case would be left out here. The two marked UTF-8 cases in the list are well formed
        // and do get decoded.
        if (c.encoding != TextEncoding::Utf8WithMark || decodeFailure(c.bytes).isEmpty()) {
            decodeText(c.bytes, &viaDecode);
            // The whole text can overrule the missing mark. EF BB BE has no mark, so
            // detectEncoding says CodePage932, but it is valid UTF-8 beyond ASCII, so decodeText
            // reads it as Utf8WithoutMark.
            EXPECT_EQ(viaDecode, c.asWholeText.value_or(c.encoding)) << c.bytes.toHex().data();
        }
    }
}

// ---------------------------------------------------------------------------------
// The program's own files in code page 932 and the exports that the tests use.
std::vector<std::pair<QString, QByteArray>> codePage932Files() {
    // Samples that must be recognized as code page 932, each with a name for the failure output.
    // The last one is given as raw bytes, since no text encodes to a byte that the code page
    // leaves undefined.
    std::vector<std::pair<QString, QByteArray>> files = {
        // The settings file as the program writes it, and as a user may edit it.
        {"settings file",
         encodeCodePage932(QStringLiteral(
             "[FORM]\r\nPOSITION.X=120\r\nPOSITION.Y=80\r\nSIZE.XSize=1024\r\nSIZE.YSize="
             "640\r\n\r\n[SBI]\r\n銘柄No=4\r\n銘柄=5\r\n保有株数=8\r\n取得単価=10\r\n予想1株"
             "配当=35\r\n\r\n"))},
        {"settings file with a comment",
         encodeCodePage932(QStringLiteral("; 証券会社の列\r\n[SBI]\r\n銘柄=6\r\n"))},
        // Exports: the broker's captions, names in full-width and half-width characters.
        {"export", encodeCodePage932(QStringLiteral(
                       "口座,区分,市場,日付,銘柄コード,銘柄名称,預り,特定,保有株数\r\n"
                       "総合,株式,東証,2026/12/01,7203,トヨタ自動車,--,--,100\r\n"
                       "総合,株式,東証,2026/12/01,8306,三菱ＵＦＪ,--,--,300\r\n"))},
        {"half-width names", encodeCodePage932(QStringLiteral("h\r\n6758,ｿﾆｰｸﾞﾙｰﾌﾟ,10\r\n"))},
        {"holdings file without a mark",
         encodeCodePage932(
             QStringLiteral(",銘柄No,銘柄,保有株数\r\n1,9432,日本電信電話,1000\r\n"))},
        {"a byte the code page does not define", QByteArray("a\x80,\xA0\r\n")},
    };
    for (const char* name :
         {"cli/fixtures/export_cp932.csv", "fuzz/corpus/broker_import/export_cp932.csv",
          "fuzz/corpus/broker_import/bad_line.csv", "fuzz/corpus/holdings_file/cp932.csv",
          "fuzz/corpus/ini_store/settings_cp932.ini", "fuzz/corpus/text_decoding/cp932.txt"}) {
        QFile file(QStringLiteral(KABULEDGER_TESTS_DIR "/") + QString::fromUtf8(name));
        // Has to be checked here: a file that did not open gives no bytes, and empty bytes pass as
        // code page 932 further on without a word.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        files.emplace_back(QString::fromUtf8(name), file.readAll());
    }
    return files;
}

// The rule has two halves: the bytes must be valid UTF-8 to the very end, and at least one must
// lie beyond ASCII. ASCII alone decodes to the same text either way and is reported as code page
// 932.
TEST_F(TextFileTest, WithoutAMarkOnlyValidUtf8BeyondAsciiIsReadAsUtf8) {
    struct Case {
        QString what;
        QByteArray bytes;
        TextEncoding encoding;
    };
    std::vector<Case> cases = {
        {"settings file in UTF-8",
         QStringLiteral("[SBI]\r\n銘柄No=4\r\n銘柄=5\r\n予想1株配当=35\r\n").toUtf8(),
         TextEncoding::Utf8WithoutMark},
        {"export in UTF-8",
         QStringLiteral("h\r\n総合,7203,トヨタ自動車,100,\"2,500\"\r\n").toUtf8(),
         TextEncoding::Utf8WithoutMark},
        {"one accented letter at the end", "abc\xC3\xA9", TextEncoding::Utf8WithoutMark},
        {"a character beyond the BMP", "\xF0\x9F\x98\x80", TextEncoding::Utf8WithoutMark},
        {"a replacement character", "a\xEF\xBF\xBD", TextEncoding::Utf8WithoutMark},
        {"empty", "", TextEncoding::CodePage932},
        {"ASCII alone", "[SBI]\r\nx=4\r\n", TextEncoding::CodePage932},
        {"UTF-8 cut at the end", "\xE9\x8A\x98\xE6\x9F", TextEncoding::CodePage932},
        {"UTF-8 with one malformed byte", "\xE9\x8A\x98\xFF\xE6\x9F\x84",
         TextEncoding::CodePage932},
        {"an overlong form", "a\xC0\xAF", TextEncoding::CodePage932},
        {"a surrogate", "\xED\xA0\x80", TextEncoding::CodePage932},
    };
    // Guards against the opposite mistake: none of these files may happen to be valid UTF-8, or a
    // user's existing settings and exports would turn into other characters.
    for (auto& [what, bytes] : codePage932Files())
        cases.push_back({what, bytes, TextEncoding::CodePage932});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        EXPECT_EQ(isUnmarkedUtf8(c.bytes), c.encoding == TextEncoding::Utf8WithoutMark);
        TextEncoding decodedAs{};
        const QString text = decodeText(c.bytes, &decodedAs);
        EXPECT_EQ(decodedAs, c.encoding);
        // The expected text is decoded by the encoding the case names, so a right answer in
        // decodedAs with the wrong decoder behind it would show.
        EXPECT_EQ(text, c.encoding == TextEncoding::Utf8WithoutMark ? QString::fromUtf8(c.bytes)
                                                                    : decodeCodePage932(c.bytes));
        // Readers that never hold the whole text decide the same.
        for (qsizetype piece : {1, 2, 3, 5, 1 << 20}) {
            // The check has to carry a cut character from one piece to the next: "abc\xC3\xA9" in
            // pieces of 2 arrives as "ab", "c\xC3" and "\xA9". The loop ends early once feed
            // returns false, and finish must still give the verdict. For empty bytes feed is not
            // called at all, and finish must say false.
            UnmarkedUtf8Check check;
            for (qsizetype at = 0; at < c.bytes.size() && check.feed(c.bytes.mid(at, piece));)
                at += piece;
            EXPECT_EQ(check.finish(), c.encoding == TextEncoding::Utf8WithoutMark) << piece;
        }
        writeFile(path("t.txt"), c.bytes);
        // The same decision once more, made from a file, and then through the line reader, which
        // has to choose the encoding before it can hand over the first line.
        EXPECT_EQ(isUnmarkedUtf8File(FileBytes(path("t.txt"))),
                  c.encoding == TextEncoding::Utf8WithoutMark);
        for (int chunk : {4, 7, 1 << 20})
            EXPECT_EQ(readLines(path("t.txt"), chunk), linesOf(text)) << chunk;
    }
}

// ---------------------------------------------------------------------------------
struct DecodeCase {
    QByteArray bytes;
    QString text;
};

// Goes through decodeText, so a case also depends on the encoding chosen for its bytes. A mismatch
// does not stop the loop; the rest of the table is still checked.
void expectDecodes(const std::vector<DecodeCase>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(decodeText(c.bytes), c.text) << c.bytes.toHex(' ').data();
}

TEST(decodeText, Utf8WithMark) {
    // Covers the edges of what UTF-8 can hold: F4 8F BF BF is U+10FFFF, the last character, and ED
    // 9F BF EE 80 80 are the neighbours of the surrogate range, D7FF and E000. F0 9F 98 80 is
    // U+1F600: less 10000 that is F600, whose upper and lower ten bits, 3D and 200, give D83D
    // DE00. The literal before "b" is split because \xBDb would be read as one escape.
    expectDecodes({
        {kUtf8Mark, ""},
        {kUtf8Mark + "abc", "abc"},
        {kUtf8Mark + "\xE6\x97\xA5\xE6\x9C\xAC", QStringLiteral("日本")},
        {kUtf8Mark + "\xC3\xA9", u16({0xE9})},
        {kUtf8Mark + "\xF0\x9F\x98\x80", u16({0xD83D, 0xDE00})},
        {kUtf8Mark + "\xF4\x8F\xBF\xBF", u16({0xDBFF, 0xDFFF})},
        {kUtf8Mark + "\xED\x9F\xBF\xEE\x80\x80", u16({0xD7FF, 0xE000})},
        // A replacement character written in the file is a character like any other.
        {kUtf8Mark + "a\xEF\xBF\xBD"
                     "b",
         u16({u'a', 0xFFFD, u'b'})},
        // A second mark is text: U+FEFF.
        {kUtf8Mark + kUtf8Mark + "a", u16({0xFEFF, u'a'})},
        {kUtf8Mark + QByteArray("a\0b", 3), u16({u'a', 0, u'b'})},
    });
}

TEST(decodeText, MalformedUtf8FailsTheWholeText) {
    // Each sequence breaks one rule of well-formed UTF-8. None may be repaired or replaced by
    // U+FFFD, because a marked file that is damaged has to be refused as a whole.
    const std::vector<QByteArray> malformed = {
        bytesOf({0x80}),                    // continuation byte without a lead
        bytesOf({0xC0, 0x80}),              // overlong NUL
        bytesOf({0xC1, 0xBF}),              // overlong 7F
        bytesOf({0xE0, 0x80, 0x80}),        // overlong three-byte form
        bytesOf({0xF0, 0x80, 0x80, 0x80}),  // overlong four-byte form
        bytesOf({0xED, 0xA0, 0x80}),        // high surrogate D800
        bytesOf({0xED, 0xBF, 0xBF}),        // low surrogate DFFF
        bytesOf({0xF4, 0x90, 0x80, 0x80}),  // beyond U+10FFFF
        bytesOf({0xF5, 0x80, 0x80, 0x80}),
        bytesOf({0xFF}),
        bytesOf({0xE3, 0x81}),        // cut off by the end of the text
        bytesOf({0xF0, 0x9F, 0x98}),  // cut off by the end of the text
        bytesOf({0xE3, 0x81, 0x41}),  // cut off by an ASCII byte
        bytesOf({0xC3, 0xC3, 0xA9}),
    };
    for (const QByteArray& bad : malformed) {
        // Once alone and once with 40 ASCII bytes on either side, so that the bad bytes also lie
        // in the middle of a longer text. There the sequences cut off by the end of the text are
        // cut off by an 'x' instead.
        for (const QByteArray& around : {QByteArray(), QByteArray(40, 'x')}) {
            const QByteArray bytes = kUtf8Mark + around + bad + around;
            EXPECT_EQ(decodeFailure(bytes), malformedUtf8Message()) << bytes.toHex(' ').data();
        }
    }
    // The loop compares with the same function that supplies the message, so the wording itself is
    // pinned here.
    EXPECT_EQ(
        malformedUtf8Message(),
        QStringLiteral(
            "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません"));
}

TEST(decodeText, Utf16BothByteOrders) {
    // The mark only sets the byte order: E5 65 after FF FE and 65 E5 after FE FF are both U+65E5.
    // Just one mark is taken off, so a second one stays in the text as U+FEFF.
    expectDecodes({
        {bytesOf({0xFF, 0xFE}), ""},
        {bytesOf({0xFF, 0xFE, 0x41, 0x00, 0xE5, 0x65}), u16({u'A', 0x65E5})},
        {bytesOf({0xFE, 0xFF, 0x00, 0x41, 0x65, 0xE5}), u16({u'A', 0x65E5})},
        {bytesOf({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), u16({0xD83D, 0xDE00})},
        {bytesOf({0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}), u16({0xD83D, 0xDE00})},
        {bytesOf({0xFF, 0xFE, 0xFF, 0xFE, 0x41, 0x00}), u16({0xFEFF, u'A'})},
        {bytesOf({0xFF, 0xFE, 0x0D, 0x00, 0x0A, 0x00}), u16({u'\r', u'\n'})},
        // Half a code unit at the end is not a character.
        {bytesOf({0xFF, 0xFE, 0x41, 0x00, 0x42}), u16({u'A', 0xFFFD})},
        {bytesOf({0xFE, 0xFF, 0x00, 0x41, 0x00}), u16({u'A', 0xFFFD})},
    });
}

TEST(decodeText, CodePage932) {
    // A second byte may look like ASCII: in 83 41 and 81 5C the 41 and the 5C belong to the pair
    // and are neither "A" nor a backslash. If the second byte cannot follow, only the lead byte is
    // replaced and the other is read again, so 81 20 gives U+FFFD and a space. An unassigned pair
    // such as 85 40 is used up whole and gives a single U+FFFD.
    expectDecodes({
        {"", ""},
        {"abc 123,\"x\"", "abc 123,\"x\""},
        {"\x5C\x7E", "\\~"},
        {bytesOf({0x1A, 0x1C, 0x7F, 0x00}), u16({0x1A, 0x1C, 0x7F, 0x00})},
        {"\x82\xA0\x83\x41", QStringLiteral("あア")},
        {"\x8A\xBF\x8E\x9A", QStringLiteral("漢字")},
        {"\x81\x40", u16({0x3000})},
        {"\x81\x5C", u16({0x2015})},
        {"\x81\x60", u16({0xFF5E})},
        {"\x81\x7C", u16({0xFF0D})},
        {"\xB1\xDF\xA1", u16({0xFF71, 0xFF9F, 0xFF61})},  // half-width katakana
        {"\x87\x40\x87\x82", u16({0x2460, 0x2116})},      // NEC special characters
        {"\xED\x40", u16({0x7E8A})},                      // NEC-selected IBM extension
        {"\xFA\x40\xFA\x55", u16({0x2170, 0xFFE4})},      // IBM extensions
        {"\xF0\x40", u16({0xE000})},                      // user-defined area
        // Bytes that the code page does not define: the replacement character, never a
        // control character that a reader would take for a blank.
        {"\x80"
         "a\xA0\xFD\xFE\xFF",
         u16({0xFFFD, u'a', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},
        {"\x81\x20", u16({0xFFFD, u' '})},  // a lead byte before a byte that cannot follow
        {"\x81\x0D\x0A", u16({0xFFFD, u'\r', u'\n'})},
        {"\x9F,\xFC\x7F", u16({0xFFFD, u',', 0xFFFD, 0x7F})},
        {"\x85\x40", u16({0xFFFD})},     // an unassigned pair
        {"a\x81", u16({u'a', 0xFFFD})},  // a lead byte at the very end
    });
}

// Every pair that the system converter decodes without error, as byte pairs.
std::vector<QByteArray> validPairs() {
    // Finds the pairs by asking the converter rather than from a table. It starts at 80 for the
    // lead and 40 for the trail, as no pair of the code page begins lower.
    std::vector<QByteArray> pairs;
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = 0x40; trail < 0x100; ++trail) {
            const QByteArray pair = bytesOf({lead, trail});
            // A fresh decoder each time: resetState() does not clear hasError().
            QStringDecoder decoder("CP932", QStringConverter::Flag::Stateless);
            const QString text = decoder.decode(pair);
            // The size check leaves out bytes that are a character each: B1 DF decodes without
            // error too, but to two half-width units.
            if (!decoder.hasError() && text.size() == 1)
                pairs.push_back(pair);
        }
    }
    return pairs;
}

// What the system converter gives, but U+FFFD where it gives U+001A for a byte that the
// code page does not define.
QString systemDecode(const QByteArray& bytes) {
    QStringDecoder decoder("CP932", QStringConverter::Flag::Stateless);
    // Only valid for input without 1A, 1C and 7F; a real 1A in the bytes could not be told from
    // the converter's sign for an undefined byte. The callers keep these three out.
    return QString(decoder.decode(bytes)).replace(QChar(0x1A), QChar(0xFFFD));
}

// The system converter turns 1A, 1C and 7F round; they are left out of the
// comparisons and checked on their own above. (A short text in code page 932 may be
// valid UTF-8 as well, so these compare the code page's decoder, not decodeText.)
bool isRotatedControl(int b) {
    return b == 0x1A || b == 0x1C || b == 0x7F;
}

TEST(decodeText, CodePage932EqualsTheSystemConverterOnValidText) {
    const std::vector<QByteArray> pairs = validPairs();
    // Also guards the division below: if the converter were not available, the list would be empty
    // and random() % pairs.size() would divide by zero.
    ASSERT_GT(pairs.size(), 9000u);
    // A fixed seed, and plain remainders instead of library distributions, give the same samples
    // on every run and platform, so a failing sample can be had again.
    std::mt19937 random(932);
    for (int sample = 0; sample < 3000; ++sample) {
        QByteArray bytes = "x";  // never a byte-order mark
        const int tokens = static_cast<int>(random() % 120);
        for (int t = 0; t < tokens; ++t) {
            // Cases 2 and 3 both fall to default, so about half of the tokens are pairs, a quarter
            // are ASCII runs of 0 to 39 bytes and a quarter are single half-width characters.
            // Mixing them makes the decoder switch between its paths at changing offsets.
            switch (random() % 4) {
                case 0: {  // a run of ASCII, long enough to take the wide path
                    const int run = static_cast<int>(random() % 40);
                    for (int i = 0; i < run; ++i) {
                        int b = static_cast<int>(random() % 0x80);
                        bytes += static_cast<char>(isRotatedControl(b) ? 'A' : b);
                    }
                    break;
                }
                case 1:
                    // The half-width characters, A1 to DF, are 63 single bytes: the remainder runs
                    // from 0 to 62.
                    bytes += static_cast<char>(0xA1 + random() % (0xDF - 0xA1 + 1));
                    break;
                default:
                    bytes += pairs[random() % pairs.size()];
            }
        }
        ASSERT_EQ(decodeCodePage932(bytes), systemDecode(bytes)) << bytes.toHex(' ').data();
    }
}

// Here the bytes are mostly not valid text, so it is the handling of errors that is compared: how
// many bytes a bad sequence uses up and where reading goes on.
TEST(decodeText, CodePage932EqualsTheSystemConverterOnAnyBytes) {
    std::mt19937 random(31);
    for (int sample = 0; sample < 3000; ++sample) {
        QByteArray bytes = "x";
        const int length = static_cast<int>(random() % 80);
        for (int i = 0; i < length; ++i) {
            const int b = static_cast<int>(random() % 0x100);
            // 80 takes the place of the three controls. Alone it is undefined and gives U+FFFD on
            // both sides; after a lead byte it may be the second half of a pair.
            bytes += static_cast<char>(isRotatedControl(b) ? 0x80 : b);
        }
        bytes += 'x';  // the converter drops a lead byte at the very end
        ASSERT_EQ(decodeCodePage932(bytes), systemDecode(bytes)) << bytes.toHex(' ').data();
    }
}

// Whether bytes are blanks only agrees with what they decode to, for every byte and every
// pair of bytes alone, after a blank and before one.
TEST(isCodePage932Blank, AgreesWithTheDecodedText) {
    const auto decodesToBlanks = [](const QByteArray& bytes) {
        // One unit for each byte is room enough, as a single byte gives at most one unit and so
        // does a pair.
        std::vector<char16_t> units(static_cast<std::size_t>(bytes.size()));
        const DecodedPart part = decodeCodePage932Part(bytes, true, units.data());
        // trimmed() takes Unicode blanks off both ends, so the result is empty only if there is
        // nothing else. 81 40 decodes to U+3000, the ideographic space, and therefore counts as
        // blank.
        return QStringView(units.data(), part.written).trimmed().isEmpty();
    };
    EXPECT_TRUE(isCodePage932Blank(""));
    for (int a = 0; a < 0x100; ++a) {
        // -1 stands for no second byte. That makes 256 times 257, or 65,792, byte strings, each
        // tried in three forms.
        for (int b = -1; b < 0x100; ++b) {
            QByteArray bytes(1, static_cast<char>(a));
            if (b >= 0)
                bytes += static_cast<char>(b);
            // The added space must not change how its neighbour is read: in 81 20 the space cannot
            // complete the pair, so the text is U+FFFD and a space, which is not blank.
            for (const QByteArray& text : {bytes, " " + bytes, bytes + " "})
                ASSERT_EQ(isCodePage932Blank(text), decodesToBlanks(text))
                    << text.toHex(' ').data();
        }
    }
}

TEST(encodeCodePage932, EncodesWhatTheCodePageHolds) {
    // A character that the code page lacks becomes one "?", not one for each unit: the surrogate
    // pair D83D DE00 gives a single "?", and a lone D83D gives one as well without taking the "a"
    // after it along.
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {"", ""},
        {"abc\r\n\\~", "abc\r\n\\~"},
        {u16({0x1A, 0x1C, 0x7F}), bytesOf({0x1A, 0x1C, 0x7F})},
        {QStringLiteral("漢字あｱ"), "\x8A\xBF\x8E\x9A\x82\xA0\xB1"},
        {u16({0x2015, 0x3000, 0x2460, 0x2170}), "\x81\x5C\x81\x40\x87\x40\xFA\x40"},
        {u16({u'a', 0xE9, u'b'}), "a?b"},
        {u16({0x20AC}), "?"},
        {u16({0xD83D, 0xDE00}), "?"},  // one character outside the BMP
        {u16({0xD83D, u'a'}), "?a"},   // a lone surrogate
        // What follows a character the code page lacks is encoded as ever.
        {u16({0x20AC, 0x6F22, 0xFFFD, 0x5B57}), "?\x8A\xBF?\x8E\x9A"},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(encodeCodePage932(text), bytes) << text.toStdString();
        // A "?" marks a character that was lost, so only texts without one can be expected back
        // from decodeText.
        if (!bytes.contains('?')) {
            EXPECT_EQ(decodeText(bytes), text);
        }
    }
}

// ---------------------------------------------------------------------------------
using Lines = std::vector<std::pair<qsizetype, QString>>;

struct LineCase {
    QString text;
    // The lines in order, without their breaks; numbered() adds the numbers where a reader reports
    // them.
    std::vector<QString> lines;
};

// Counts from 1 like linesOf, as the size is read before the line is added.
Lines numbered(const std::vector<QString>& lines) {
    Lines out;
    for (const QString& line : lines)
        out.emplace_back(static_cast<qsizetype>(out.size() + 1), line);
    return out;
}

const std::vector<LineCase>& lineCases() {
    // A break ends a line and does not begin another: "a\r\n" is one line, "a\r\n\r\n" two, and
    // the empty text none. CR LF is one break, whereas LF CR is two, and CR CR LF is a CR followed
    // by a CR LF. The list serves the whole-text cutter as well as both chunked readers, which
    // therefore have to agree on these rules.
    static const std::vector<LineCase> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR: two breaks
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\r", {"a"}},
        {"a\r\n", {"a"}},
        {"a\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {"\n\n", {"", ""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {" \t,\"x\r\ny", {" \t,\"x", "y"}},
        {"long line of text, long enough for the wide search\r\n"
         "and a second one\nthird",
         {"long line of text, long enough for the wide search", "and a second one", "third"}},
    };
    return cases;
}

TEST(forEachLine, CutsAtCrLfCrAndLf) {
    for (const auto& c : lineCases())
        EXPECT_EQ(linesOf(c.text), numbered(c.lines)) << c.text.toStdString();
}

TEST(forEachLine, StopsWhenTheCallbackSaysSo) {
    std::vector<QString> seen;
    forEachLine(u"a\nb\nc", [&](QStringView line) {
        seen.push_back(line.toString());
        // False on the second line ends the cutting. That line has been delivered by then, but "c"
        // must not be.
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (std::vector<QString>{"a", "b"}));
}

TEST_F(TextFileTest, ReadTextLinesCutsLikeForEachLineWhateverTheChunkSize) {
    for (const auto& c : lineCases()) {
        // Sizes 4 to 7 move the cut along by one byte at a time, so that it can fall between a CR
        // and its LF, which must still count as one break. 64 is more than the longest single line
        // in the table.
        for (int chunk : {1, 4, 5, 6, 7, 64}) {
            writeFile(path("t.txt"), c.text.toLatin1());
            EXPECT_EQ(readLines(path("t.txt"), chunk), numbered(c.lines))
                << c.text.toStdString() << " chunk " << chunk;
        }
    }
}

// The reference for readByteLines. The callback gets offsets into the bytes, with `end` just
// behind the line and before its break, so an empty line has begin equal to end.
std::vector<std::string> byteLinesOf(const QByteArray& bytes) {
    std::vector<std::string> lines;
    forEachByteLine(bytes.constData(), bytes.size(), [&](qsizetype begin, qsizetype end) {
        lines.emplace_back(bytes.constData() + begin, static_cast<std::size_t>(end - begin));
    });
    return lines;
}

TEST_F(TextFileTest, ReadByteLinesCutsLikeTheWholeBytesWhateverTheChunkSize) {
    std::vector<QByteArray> files;
    for (const auto& c : lineCases())
        files.push_back(c.text.toLatin1());
    // A CR LF cut by a chunk, lines longer than a chunk, a mark and bytes of code page 932.
    files.push_back(kUtf8Mark + "ab\r\ncd\r\r\n" + QByteArray(40, 'x') + "\r\n\x82\xa0\r");
    // Lead bytes right before a break: CR and LF cannot be second bytes, so the break still cuts
    // there. The last line, 100 bytes without a break, is longer than all the chunk sizes below
    // but the largest.
    files.push_back(QByteArray("\x81\r\n\x82\n", 5) + QByteArray(100, 'y'));
    for (const QByteArray& bytes : files) {
        writeFile(path("t.txt"), bytes);
        const std::vector<std::string> whole = byteLinesOf(bytes);
        for (int chunk : {1, 4, 5, 6, 7, 8, 13, 64, 1 << 20}) {
            std::vector<std::string> read;
            readByteLines(path("t.txt"), chunk, [&](std::string_view line) {
                read.emplace_back(line);
                return true;
            });
            // The lines are compared as raw bytes, with no decoding, so a character cut in two by
            // a chunk has to come back byte for byte.
            EXPECT_EQ(read, whole) << bytes.toStdString() << " chunk " << chunk;
        }
    }

    writeFile(path("t.txt"), "a\nb\nc\n");
    std::vector<std::string> seen;
    // The form without a chunk size, which must stop in the same way: the second line is delivered
    // and returns false, the third never arrives.
    readByteLines(path("t.txt"), [&](std::string_view line) {
        seen.emplace_back(line);
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TextFileTest, ReadTextLinesJoinsCharactersCutByAChunk) {
    // Multi-byte characters, surrogate pairs and line breaks at every offset.
    const QString text = QStringLiteral("銘柄\r\nｱ😀b\r\r\n漢字,\"x\"\n\n😀😀\rend");
    // The emoji are taken out for code page 932, which has no such character and would encode each
    // as "?".
    const std::vector<std::pair<const char*, QByteArray>> encodings = {
        {"UTF-8", kUtf8Mark + text.toUtf8()},
        {"UTF-16LE", bytesOf({0xFF, 0xFE}) + QStringEncoder(QStringConverter::Utf16LE)(text)},
        {"UTF-16BE", bytesOf({0xFE, 0xFF}) + QStringEncoder(QStringConverter::Utf16BE)(text)},
        {"CP932", encodeCodePage932(QString(text).remove(QStringLiteral("😀")))},
    };
    for (const auto& [name, bytes] : encodings) {
        writeFile(path("t.txt"), bytes);
        const Lines whole = linesOf(decodeText(bytes));
        // Seven lines: after the first, CR and CR LF leave an empty third line, and the two LF an
        // empty fifth. Without the emoji the sixth is empty too, so the count holds for all four
        // encodings.
        ASSERT_EQ(whole.size(), 7u) << name;
        for (int chunk = 4; chunk <= 13; ++chunk)
            EXPECT_EQ(readLines(path("t.txt"), chunk), whole) << name << " chunk " << chunk;
        EXPECT_EQ(readLines(path("t.txt"), 1 << 20), whole) << name;
        Lines viaDefault;
        // The form that picks its own chunk size must give the same lines and numbers.
        readTextLines(path("t.txt"), [&](qsizetype n, QStringView line) {
            viaDefault.emplace_back(n, line.toString());
        });
        EXPECT_EQ(viaDefault, whole) << name;
    }
}

TEST_F(TextFileTest, ReadTextLinesFailsOnMalformedUtf8AfterEarlierLines) {
    // The bad sequence lies in a later chunk; the lines before it were delivered.
    writeFile(path("t.txt"), kUtf8Mark + "first\r\nsecond\r\nthi\xE3\x81");
    // The file has 23 bytes, so chunks of 4 and 8 reach the bad end only after several reads,
    // while the largest holds everything at once. E3 81 could still be the start of a character,
    // so only the end of the file makes it malformed.
    for (int chunk : {4, 8, 1 << 20}) {
        Lines seen;
        QString failure;
        try {
            readTextLines(path("t.txt"), chunk, [&](qsizetype n, QStringView line) {
                seen.emplace_back(n, line.toString());
            });
        } catch (const UserError& e) {
            failure = e.message();
        }
        EXPECT_EQ(failure, malformedUtf8Message()) << chunk;
        // How many lines come before the failure depends on the chunk size. With chunks of 4 both
        // whole lines must have been delivered; for the larger ones only the failure is checked.
        if (chunk == 4) {
            EXPECT_EQ(seen, numbered({"first", "second"}));
        }
    }
}

// The failure names the file by its full path and the line of the bad sequence, however
// the chunks cut the lines, their breaks and the characters before it.
TEST_F(TextFileTest, ReadTextLinesNamesTheFileAndTheLineOfAMalformedSequence) {
    const struct {
        QByteArray text;  // after the mark
        qsizetype line;
    } cases[] = {
        {"\xFF", 1},
        {"\xC0\r\nok", 1},
        {"a\r\nb\r\nc\xFF", 3},
        {"a\r\n\r\n\xC3(", 3},
        {"a\r\n\xE6\x9E", 2},  // cut off by the end of the file
        {"a\rb\r\nc\n\xFF"
         "d",
         4},
        {"abc\r\n\xFF", 2},
        {"ok\r\n\r\xFF", 3},
        {"\xE6\x9E\xB6\r\n\x80", 2},
        {"\xF0\x9F\x98\x80\n\xF0\x9F\x98\x80\xF0\x9F\n", 2},
        {"\r\r\n\n\xED\xA0\x80", 4},  // an encoded surrogate
    };
    const QString file = path(QStringLiteral("t.txt"));
    for (const auto& c : cases) {
        // Works on the bytes behind the mark and counts from 1.
        EXPECT_EQ(firstMalformedUtf8Line(c.text), c.line) << c.text.toHex(' ').data();
        writeFile(file, kUtf8Mark + c.text);
        const QString expected =
            malformedUtf8Message() + u'\n' + malformedUtf8Error(file, c.line).detail();
        // The file is 3 bytes longer than the text because of its mark, so the sizes run from 4 up
        // to one byte more than the whole file.
        for (qsizetype chunk = 4; chunk <= c.text.size() + 4; ++chunk) {
            QString failure;
            try {
                // The callback ignores the lines; what counts is the error that ends the reading.
                readTextLines(file, chunk, [](qsizetype, QStringView) {});
            } catch (const UserError& e) {
                failure = e.message() + u'\n' + e.detail();
            }
            EXPECT_EQ(failure, expected) << c.text.toHex(' ').data() << " chunk " << chunk;
        }
    }
    // Pins the layout of the detail, which the loop above takes from the same function that it
    // tests: the path as the system writes it, a line break, and the line number.
    EXPECT_EQ(malformedUtf8Error(file, 12).detail(),
              QDir::toNativeSeparators(file) + QStringLiteral("\n行 12"));
    // 0 means that there is no malformed sequence, which is why line numbers have to begin at 1.
    EXPECT_EQ(firstMalformedUtf8Line("a\r\n\xE6\x9E\xB6\r\n"), 0);
}

TEST_F(TextFileTest, ReadWholeFileReadsEveryByte) {
    // An empty file must give an empty array and no failure. The other sizes lie at and just below
    // 4096 bytes, and well beyond it.
    for (qsizetype size : {0, 1, 4095, 4096, 3 * 1024 * 1024 + 7}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7919) >> 3);
        writeFile(path("f.bin"), bytes);
        EXPECT_EQ(readWholeFile(path("f.bin")), bytes) << size;
    }
    // Files whose size the system does not know in advance.
    EXPECT_TRUE(readWholeFile("/proc/self/status").startsWith("Name:"));
}

// Named pipes as Linux makes them.
#ifndef _WIN32
// Every line that the file's readers give, as text and as bytes.
std::vector<std::pair<qsizetype, QString>> readLines(const FileBytes& file) {
    // The same collection as by path, but from a FileBytes that is already open, so that one
    // object can be read several times.
    std::vector<std::pair<qsizetype, QString>> lines;
    readTextLines(file, [&](qsizetype number, QStringView line) {
        lines.emplace_back(number, line.toString());
    });
    return lines;
}

std::vector<std::string> readByteLines(const FileBytes& file) {
    std::vector<std::string> lines;
    // Lines arrive in batches of views; inserting them makes strings that own their bytes and can
    // be compared after the reader is done.
    readByteLineBatches(file, [&](std::span<const std::string_view> batch) {
        lines.insert(lines.end(), batch.begin(), batch.end());
        return true;
    });
    return lines;
}

// A stream (here a named pipe) gives its bytes only once: FileBytes takes them when it
// opens it, and every reader after it sees what the same bytes in a file give, as often
// as it reads them, UTF-8 without a mark included.
TEST_F(TextFileTest, AStreamReadsAsAFileOfItsBytes) {
    const QString line = QStringLiteral("架空自動車,7203,100\r\n");
    // The first case is 26 bytes repeated 200,000 times, about 5 MB, far more than a pipe holds at
    // once. The second checks that a stream without a mark can also be recognized as code page
    // 932.
    const struct {
        QByteArray bytes;
        bool unmarkedUtf8;
    } cases[] = {
        {line.toUtf8().repeated(200'000), true},  // more than a chunk of lines
        {encodeCodePage932(line).repeated(10), false},
    };
    const QString fifo = path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const auto& c : cases) {
        writeFile(path("t.txt"), c.bytes);
        // Opening a named pipe waits for the other end, so writing and reading cannot both be done
        // in this thread.
        std::thread writer([&] {
            QFile out(fifo);
            if (out.open(QIODevice::WriteOnly))
                out.write(c.bytes);
        });
        const FileBytes stream(fifo);
        // Returns only because the constructor has already taken all the bytes; otherwise the
        // writer of the large case would still wait for room. From here on nobody writes to the
        // pipe, so the readers below can only use what was kept.
        writer.join();
        const FileBytes file(path("t.txt"));
        EXPECT_EQ(stream.readAll(), c.bytes);
        EXPECT_EQ(isUnmarkedUtf8File(stream), c.unmarkedUtf8);
        EXPECT_EQ(isUnmarkedUtf8File(file), c.unmarkedUtf8);
        const auto lines = readLines(file);
        // Each line ends in one CR LF, so 200,000 and 10 lines are expected. A mismatch stops
        // here, before long lists are compared.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.bytes.count("\r\n")));
        const std::vector<std::string> byteLines = readByteLines(file);
        // The second pass shows that a reader does not use the bytes up.
        for (int pass = 1; pass <= 2; ++pass) {
            EXPECT_EQ(readLines(stream), lines) << pass;
            EXPECT_EQ(readByteLines(stream), byteLines) << pass;
        }
    }
}

#endif

QString openFailure(const QString& path) {
    try {
        readWholeFile(path);
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

// The counterpart of openFailure for the line reader, so that both ways of opening a file can be
// held to the same message.
QString readLinesFailure(const QString& path) {
    try {
        readTextLines(path, [](qsizetype, QStringView) {});
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

// Windows tells a missing folder on the way from a missing file; Linux does not.
#ifdef _WIN32
const QString kMissingFolderOnTheWay = QStringLiteral("指定されたパスが見つかりません。");
#else
const QString kMissingFolderOnTheWay = QStringLiteral("指定されたファイルが見つかりません。");
#endif

TEST_F(TextFileTest, OpenFailuresNameThePathAndTheReason) {
    const std::vector<std::pair<QString, QString>> cases = {
        {path("missing.csv"), QStringLiteral("指定されたファイルが見つかりません。")},
        {path("no folder/x.csv"), kMissingFolderOnTheWay},
        {dir_.path(), QStringLiteral("指定されたパスはフォルダーです。")},
    };
    for (const auto& [file, reason] : cases) {
        // The message ends in a space, which belongs to the expected text.
        const QString expected = QStringLiteral("ファイル ") + QDir::toNativeSeparators(file) +
                                 QStringLiteral(" は開けません。 ") + reason + QStringLiteral(" ");
        EXPECT_EQ(openFailure(file), expected);
        EXPECT_EQ(readLinesFailure(file), expected);
    }
}

#if KABULEDGER_CHILD_PROCESSES
// The body runs in the child and only its string comes back. If the rights could not be dropped,
// the string says so and matches no expected message, so the test fails instead of passing with
// root's rights.
QString asUnprivilegedUser(const std::function<QString()>& body) {
    return test::runInChild([&] {
        return test::dropRootPrivileges() ? body() : QStringLiteral("could not drop privileges");
    });
}

TEST_F(TextFileTest, AnUnreadableFileCannotBeOpened) {
    const QString file = path("secret.csv");
    writeFile(file, "a,b\r\n");
    // The temporary folder is open to its owner only. Without this the user would be refused at
    // the folder, and the file's own mode would not be tested.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    // 0200 lets nobody read, not even the owner, but root is not bound by it, hence the child
    // below.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0200), 0);
    const QString expected = QStringLiteral("ファイル ") + file +
                             QStringLiteral(" は開けません。 アクセスが拒否されました。 ");
    EXPECT_EQ(asUnprivilegedUser([&] { return openFailure(file); }), expected);
    EXPECT_EQ(asUnprivilegedUser([&] { return readLinesFailure(file); }), expected);
}
#endif

// ---------------------------------------------------------------------------------
TEST(FileError, MessagesCarryPathAndReason) {
    // The %1 in the name must come through unchanged. A message that put the path in first and
    // then filled a further place with arg() would replace it. No such file has to exist, as the
    // errors are only built here.
    const QString path = QStringLiteral("/home/u/Kabuledger %1.csv");
    const std::vector<std::pair<QString, QString>> cases = {
        {cannotOpenError(path, ENOENT).message(),
         QStringLiteral("ファイル /home/u/Kabuledger %1.csv は開けません。 "
                        "指定されたファイルが見つかりません。 ")},
        {cannotOpenNotRegularFileError(path).message(),
         QStringLiteral("ファイル /home/u/Kabuledger %1.csv は開けません。 "
                        "指定されたパスは通常のファイルではありません。 ")},
        // Creating a file, a missing name is a folder on the way that does not exist.
        {cannotCreateError(path, ENOENT).message(),
         QStringLiteral("ファイル \"/home/u/Kabuledger %1.csv\" を作成できません。"
                        "指定されたパスが見つかりません。")},
        {cannotCreateError(path, EACCES).message(),
         QStringLiteral("ファイル \"/home/u/Kabuledger %1.csv\" を作成できません。"
                        "アクセスが拒否されました。")},
        {cannotCreateError(path, EROFS).message(),
         QStringLiteral("ファイル \"/home/u/Kabuledger %1.csv\" を作成できません。"
                        "メディアは書き込み禁止になっています。")},
        {writeError(ENOSPC).message(),
         QStringLiteral("ストリームへの書き込みエラー: ディスクに十分な空き領域がありません。")},
        {writeError(0).message(), QStringLiteral("ストリームへの書き込みエラー")},
    };
    // The path as the system writes it; no other "/" stands in a message.
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, QDir::toNativeSeparators(expected));
    // what() carries the same message in UTF-8, which is what toStdString gives.
    EXPECT_EQ(std::string(cannotOpenError(path, ENOENT).what()),
              cannotOpenError(path, ENOENT).message().toStdString());
}

TEST(FileError, EveryCommonErrnoHasAJapaneseReason) {
    for (int code :
         {ENOENT,  EACCES, EPERM,  EROFS,        ENOSPC, EDQUOT, EISDIR, ENOTDIR, EEXIST, EBUSY,
          ETXTBSY, EMFILE, ENFILE, ENAMETOOLONG, EIO,    EFBIG,  ELOOP,  EINVAL,  ENOMEM, EXDEV}) {
        const QString text = systemErrorText(code);
        // Differing from strerror shows that the text is the program's own and not the fallback,
        // and the full stop below that it is a whole Japanese sentence.
        EXPECT_NE(text, QString::fromLocal8Bit(std::strerror(code))) << code;
        EXPECT_TRUE(text.endsWith(QStringLiteral("。"))) << code << " " << text.toStdString();
    }
    // A code without a text of its own falls back on what the system says, and 0, no error, gives
    // an empty text; writeError(0) above accordingly adds no reason.
    EXPECT_EQ(systemErrorText(EPIPE), QString::fromLocal8Bit(std::strerror(EPIPE)));
    EXPECT_EQ(systemErrorText(0), QString());
}

}  // namespace
}  // namespace textio
