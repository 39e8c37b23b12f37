/*
 * Checks how IniStore parses, looks up, converts and rewrites INI files, and how RegionalFormat
 * turns numbers and dates into text and back. The fixture gives each test a temporary folder of
 * its own; many tests write exact bytes there, build a store over them, change it in memory and
 * compare the file byte for byte after updateFile(). Tests of typed values use a store with an
 * empty path and never save it. Tests that need a user bound by permission bits or a full disk run
 * in a forked child, where googletest failures would be lost to the parent, so the child sends its
 * findings back as one string.
 */
#include "settings/ini_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "../textio/child_process.h"
#include "settings/regional_format.h"
#include "textio/file_error.h"

// Lets failing comparisons of byte arrays and strings print readably.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toPercentEncoding(" []=;.$+-").toStdString() << '"';
}
// googletest finds PrintTo by argument-dependent lookup, so both overloads must stand in the
// namespace of the Qt types, which the surrounding macros open when Qt is built with one.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace settings {
namespace {

// No value stored by these tests equals 99, so a result of 99 means that the default was returned.
constexpr int kDefault = 99;

// Code page 932 bytes of the Japanese key names.
const QByteArray kMeigaraNo = QByteArray::fromHex("96c195bf") + "No";
const QByteArray kMeigara = QByteArray::fromHex("96c195bf");
const QByteArray kHoyuKabusu = QByteArray::fromHex("95db974c8a949094");
const QByteArray kShutokuTanka = QByteArray::fromHex("8ee693be925089bf");
const QByteArray kYosoHaitou = QByteArray::fromHex("975c917a318a94947a9396");
const QByteArray kUtf8Mark = QByteArray::fromHex("efbbbf");

class IniStoreTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("Kabuledger.ini")) const {
        return dir_.filePath(name);
    }

    // Opens without QIODevice::Text, so "\r\n" reaches the disk unchanged on every platform, and
    // truncates what the file held before. A failed ASSERT ends only this helper: the calling test
    // is marked as failed but runs on.
    void writeBytes(const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    // The text for an unreadable file keeps a missing file apart from an empty one, which reads as
    // "". Tests that expect no file compare with that text.
    QByteArray readBytes(const QString& file) const {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>");
    }

    // A store over a file that holds `bytes`.
    IniStore storeOf(const QByteArray& bytes) {
        writeBytes(path(), bytes);
        return IniStore(path());
    }

    // What updateFile() makes of the file that holds `bytes`.
    QByteArray rewritten(const QByteArray& bytes) {
        // Nothing is changed between loading and saving, so the result shows the parser's normal
        // form alone, and also that updateFile() writes a store without changes.
        storeOf(bytes).updateFile();
        return readBytes(path());
    }

    // Names only, without subfolders and hidden files, in entryList's default order by name. Tests
    // compare the whole list so that an additional file left behind by a save shows up.
    QStringList filesInDir() const { return QDir(dir_.path()).entryList(QDir::Files); }

    // googletest builds a new fixture object for each test, so the folder is created before the
    // test body and removed after it, and no file passes from one test to the next.
    QTemporaryDir dir_;
};

// Catches textio::UserError alone; another exception passes through to the caller. The text for
// success differs from an error message, so a test that expects an error also fails when none is
// thrown.
QString failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const textio::UserError& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

#if KABULEDGER_CHILD_PROCESSES
// The body works on a copy of the test's memory: it can use the fixture, but changes to variables
// stay in the child, and only the returned text comes back. The child leaves through _exit, so the
// fixture's destructor does not remove the folder there. A failed change of user returns a text of
// its own, which the caller's comparison then rejects.
QString asUnprivilegedUser(const std::function<QString()>& body) {
    return textio::test::runInChild([&] {
        return textio::test::dropRootPrivileges() ? body()
                                                  : QStringLiteral("could not drop privileges");
    });
}
#endif

// ---------------------------------------------------------------------------------
// Reading the file

TEST_F(IniStoreTest, ReadingKeepsSectionsAndEntriesInTheirNormalForm) {
    // Text before the first header belongs to no section and is dropped. "[A] ; note" does not end
    // in a bracket, so it is no header: below [S] it is kept as an entry without a value, and at
    // the top of the file it is dropped. A lone "\r" or "\n" ends a line too, and only the first
    // "=" splits key from value, so "k=a=b" has the value "a=b".
    const struct {
        QByteArray file;
        QByteArray rewritten;
    } cases[] = {
        // The seven lines: blanks around "=" go, the comment and the empty line go, and the
        // repeated header is ignored together with its lines.
        {"[A]\r\nk = v \r\n; note\r\n\r\n[a]\r\nk=w\r\nx\r\n", "[A]\r\nk=v\r\n\r\n"},
        {"before=1\r\n[S]\r\nk=1", "[S]\r\nk=1\r\n\r\n"},
        {"[S]\r\n[A] ; note\r\n", "[S]\r\n[A] ; note\r\n\r\n"},
        {"[A] ; note\r\n[S]\r\n", "[S]\r\n\r\n"},
        {"\t[ name\t]  \r\n \tk\t=\t v\t\r\n", "[name]\r\nk=v\r\n\r\n"},
        {"[S]\rk=1\nj=2\r\n\r\n", "[S]\r\nk=1\r\nj=2\r\n\r\n"},
        {"[S]\r\nk=a=b\r\n=v\r\n  x y  \r\n", "[S]\r\nk=a=b\r\n=v\r\nx y\r\n\r\n"},
        {"[S]\r\n;k=1\r\n  ;k=2\r\n", "[S]\r\n\r\n"},
        {"[]\r\nk=\r\n[", "[]\r\nk=\r\n[\r\n\r\n"},
        {"[S]\r\n[T]\r\n[s]\r\nk=1\r\n[t]\r\n", "[S]\r\n\r\n[T]\r\n\r\n"},
        {"", ""},
        // The ideographic space (81 40) is text, not a blank.
        {"[S]\r\nk=\x81\x40v\x81\x40\r\n", "[S]\r\nk=\x81\x40v\x81\x40\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rewritten(c.file), c.rewritten) << c.file.toStdString();
}

TEST_F(IniStoreTest, SevenLineFileReadsAsOneSectionWithOneEntry) {
    // Both "k=w" and "x" stand below the repeated header, so the value read is "v" and "x" does
    // not exist.
    const IniStore store = storeOf("[A]\r\nk = v \r\n; note\r\n\r\n[a]\r\nk=w\r\nx\r\n");
    EXPECT_EQ(store.readSections(), QStringList{"A"});
    EXPECT_EQ(store.readSectionValues("A"), QStringList{"k=v"});
    EXPECT_EQ(store.readString("a", "K", "none"), "v");
    EXPECT_FALSE(store.valueExists("A", "x"));
}

// A line "x" without "=" counts as an existing key but has no value, so reading gives the default;
// "k=" has an empty value, and reading gives "". Writing to "X" fills the entry "x" where it
// stands and keeps its spelling and place.
TEST_F(IniStoreTest, EntryWithoutValueExistsButReadsAsDefault) {
    IniStore store = storeOf("[S]\r\nx\r\nk=\r\n");
    EXPECT_TRUE(store.valueExists("S", "x"));
    EXPECT_EQ(store.readSection("S"), (QStringList{"x", "k"}));
    EXPECT_EQ(store.readString("S", "x", "default"), "default");
    EXPECT_EQ(store.readString("S", "k", "default"), "");
    store.writeInteger("S", "X", 1);
    EXPECT_EQ(store.readSectionValues("S"), (QStringList{"x=1", "k="}));
    store.updateFile();
    EXPECT_EQ(readBytes(path()), "[S]\r\nx=1\r\nk=\r\n\r\n");
}

TEST_F(IniStoreTest, MissingPathsAndFoldersGiveAnEmptyStore) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    // None of the three paths makes the constructor throw. A file that exists but may not be read
    // does, as UnreadableFileCannotBeOpened shows.
    for (const QString& p : {QString(), path("missing.ini"), path("folder")}) {
        const IniStore store(p);
        EXPECT_EQ(store.readSections(), QStringList()) << p.toStdString();
        EXPECT_EQ(store.encoding(), IniEncoding::None) << p.toStdString();
    }
}

#if KABULEDGER_CHILD_PROCESSES
TEST_F(IniStoreTest, UnreadableFileCannotBeOpened) {
    writeBytes(path(), "[S]\r\nk=1\r\n");
    // QTemporaryDir creates its folder for the owner alone. Opening it to others lets the child
    // reach the file, so that the file's own mode, which grants reading to nobody, is what refuses
    // the access.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0200), 0);
    EXPECT_EQ(asUnprivilegedUser([&] { return failureOf([&] { IniStore store(path()); }); }),
              QStringLiteral("ファイル ") + path() +
                  QStringLiteral(" は開けません。 アクセスが拒否されました。 "));
}
#endif

// ---------------------------------------------------------------------------------
// Case rule

TEST_F(IniStoreTest, KeysInAnotherLetterCaseAreFoundAndKeepTheirCase) {
    IniStore store = storeOf("[form]\r\nposition.x=120\r\n");
    EXPECT_EQ(store.readInteger("FORM", "POSITION.X", kDefault), 120);
    store.writeInteger("FORM", "POSITION.X", 130);
    // POSITION.Y is new, so it is added at the end of the existing [form] section in the spelling
    // given, while POSITION.X above changes the value of "position.x" only.
    store.writeInteger("FORM", "POSITION.Y", 80);
    store.updateFile();
    EXPECT_EQ(readBytes(path()), "[form]\r\nposition.x=130\r\nPOSITION.Y=80\r\n\r\n");
}

// With case mattering, "K" becomes a second entry of [s], and [S] a second section. Once case is
// ignored again, the lookup of "S" and "K" reaches the first section and its first entry, so it
// gives "lower". The hidden duplicates are kept: deleting the first entry brings "upper" to light.
TEST_F(IniStoreTest, ChangingTheCaseRuleReindexesWithTheFirstEntryWinning) {
    IniStore store = storeOf("[s]\r\nk=lower\r\n");
    store.setCaseSensitive(true);
    store.writeString("s", "K", "upper");
    store.writeString("S", "k", "other section");
    EXPECT_TRUE(store.caseSensitive());
    EXPECT_EQ(store.readString("s", "K", "none"), "upper");
    EXPECT_EQ(store.readString("S", "K", "none"), "none");
    store.setCaseSensitive(false);
    EXPECT_EQ(store.readString("S", "K", "none"), "lower");
    EXPECT_EQ(store.readSectionValues("S"), (QStringList{"k=lower", "K=upper"}));
    // Only the first of the two is changed and deleted; then the second shows.
    store.writeString("s", "K", "changed");
    EXPECT_EQ(store.readSectionValues("s"), (QStringList{"k=changed", "K=upper"}));
    store.deleteKey("S", "K");
    EXPECT_EQ(store.readString("s", "k", "none"), "upper");
}

// ---------------------------------------------------------------------------------
// Typed values

TEST_F(IniStoreTest, IntegerReadTakesDecimalAndHexadecimalWithNothingAfter) {
    // A sign may stand before a decimal number or a hexadecimal one marked by 0x, x or $. Leading
    // spaces are accepted, but a leading tab or anything after the number gives the default.
    // Decimal text must fit an int, whereas hexadecimal digits give the 32-bit pattern: 0xFFFFFFFF
    // is -1, 0x80000000 is the lowest int, and 0x100000000 needs a 33rd bit and gives the default.
    // Leading zeros do not count towards that width. The lowest int is spelled -2147483647 - 1
    // because 2147483648 itself does not fit an int.
    const struct {
        QString stored;
        int expected;
    } cases[] = {
        {"3", 3},
        {"0x1F", 31},
        {"0X1F", 31},
        {"$1F", 31},
        {"x1F", 31},
        {"X1f", 31},
        {"-0x10", -16},
        {"+$10", 16},
        {"2147483647", 2147483647},
        {"2147483648", kDefault},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", kDefault},
        {"0xFFFFFFFF", -1},
        {"0x80000000", -2147483647 - 1},
        {"0x000000000A", 10},
        {"0x100000000", kDefault},
        {"00012", 12},
        {"0x0A", 10},
        {"$A", 10},
        {" 7", 7},
        {"  -7", -7},
        {"7 ", kDefault},
        {"7 # code", kDefault},
        {"\t7", kDefault},
        {"- 7", kDefault},
        {"1.5", kDefault},
        {"", kDefault},
        {"abc", kDefault},
        {QStringLiteral("３"), kDefault},
        {"0x", kDefault},
        {"$", kDefault},
        {"-", kDefault},
        {"$G", kDefault},
        {"0x-1", kDefault},
        {"1e3", kDefault},
    };
    // The braces matter: IniStore store(QString()) would declare a function instead of a variable.
    IniStore store(QString{});
    for (const auto& c : cases) {
        store.writeString("S", "k", c.stored);
        EXPECT_EQ(store.readInteger("S", "k", kDefault), c.expected) << c.stored.toStdString();
    }
    EXPECT_EQ(store.readInteger("S", "missing", kDefault), kDefault);
    EXPECT_EQ(store.readInteger("missing", "k", kDefault), kDefault);
}

// A value from a file is trimmed while parsing, so "a= 42 " is stored as "42" and reads as 42. A
// value set by writeString keeps its blanks, which is why "7 " gives the default in the table
// above. Text inside the value, as in "7 # code", still spoils the number.
TEST_F(IniStoreTest, IntegerReadOfFileValuesIgnoresTheBlanksAroundThem) {
    const IniStore store = storeOf("[S]\r\na= 42 \r\nb = 7 \r\nc=7 # code\r\n");
    EXPECT_EQ(store.readInteger("S", "a", kDefault), 42);
    EXPECT_EQ(store.readInteger("S", "b", kDefault), 7);
    EXPECT_EQ(store.readInteger("S", "c", kDefault), kDefault);
}

TEST_F(IniStoreTest, IntegerAndBooleanWritesAreDecimal) {
    IniStore store(QString{});
    store.writeInteger("S", "min", -2147483647 - 1);
    store.writeInteger("S", "zero", 0);
    store.writeBool("S", "yes", true);
    store.writeBool("S", "no", false);
    EXPECT_EQ(store.readSectionValues("S"),
              (QStringList{"min=-2147483648", "zero=0", "yes=1", "no=0"}));
}

TEST_F(IniStoreTest, BooleanReadIsTrueForEveryIntegerButZero) {
    // Each text is read with both defaults: equal results mean that the stored value decided,
    // different ones that the default did. "yes" and "true" are no integers and so follow the
    // default, while "0" is false with either.
    const struct {
        QString stored;
        bool withDefaultFalse;
        bool withDefaultTrue;
    } cases[] = {
        {"1", true, true},   {"-1", true, true},   {"2", true, true},     {"0x10", true, true},
        {"0", false, false}, {"yes", false, true}, {"true", false, true}, {"", false, true},
    };
    IniStore store(QString{});
    for (const auto& c : cases) {
        store.writeString("S", "b", c.stored);
        EXPECT_EQ(store.readBool("S", "b", false), c.withDefaultFalse) << c.stored.toStdString();
        EXPECT_EQ(store.readBool("S", "b", true), c.withDefaultTrue) << c.stored.toStdString();
    }
    EXPECT_TRUE(store.readBool("S", "missing", true));
}

TEST_F(IniStoreTest, FloatsDatesAndTimesRoundTripInTheUserSettings) {
    // Each row pairs a writer with its reader, and the comparison is exact, so the text in between
    // must carry every bit of the double. 0.1 + 0.2, for example, needs all of
    // 0.30000000000000004. The fractions are seconds of a day: 64801 / 86400 is 18:00:01 and 3723
    // / 86400 is 01:02:03.
    const struct {
        void (IniStore::*write)(const QString&, const QString&, double);
        double (IniStore::*read)(const QString&, const QString&, double) const;
        double value;
    } cases[] = {
        {&IniStore::writeFloat, &IniStore::readFloat, 1.5},
        {&IniStore::writeFloat, &IniStore::readFloat, -2.25e-7},
        {&IniStore::writeFloat, &IniStore::readFloat, 0.1 + 0.2},
        {&IniStore::writeFloat, &IniStore::readFloat, 1e20},
        {&IniStore::writeFloat, &IniStore::readFloat, 0},
        {&IniStore::writeDate, &IniStore::readDate, 45356},
        {&IniStore::writeDate, &IniStore::readDate, -1},
        {&IniStore::writeTime, &IniStore::readTime, 64801.0 / 86400},
        {&IniStore::writeDateTime, &IniStore::readDateTime, 45356 + 3723.0 / 86400},
        {&IniStore::writeDateTime, &IniStore::readDateTime, -1.25},
        {&IniStore::writeDateTime, &IniStore::readDateTime, 2},
    };
    IniStore store(QString{});
    for (const auto& c : cases) {
        (store.*c.write)("S", "v", c.value);
        EXPECT_EQ((store.*c.read)("S", "v", kDefault), c.value)
            << store.readString("S", "v", {}).toStdString();
    }
    using Read = double (IniStore::*)(const QString&, const QString&, double) const;
    // Text that a reader cannot parse gives the default, not 0 and not the part that could be
    // read. "1,000.5" is refused because of its group separator.
    for (Read read : {&IniStore::readFloat, &IniStore::readDate, &IniStore::readTime,
                      &IniStore::readDateTime}) {
        for (const QString& stored :
             {QString(), QStringLiteral("abc"), QStringLiteral("1,000.5")}) {
            store.writeString("S", "bad", stored);
            EXPECT_EQ((store.*read)("S", "bad", kDefault), kDefault) << stored.toStdString();
        }
        EXPECT_EQ((store.*read)("S", "missing", kDefault), kDefault);
    }
}

TEST(RegionalFormatTest, TextsFollowTheLocale) {
    const RegionalFormat ja(QLocale(QLocale::Japanese, QLocale::Japan));
    const RegionalFormat us(QLocale(QLocale::English, QLocale::UnitedStates));
    const RegionalFormat de(QLocale(QLocale::German, QLocale::Germany));
    const double sixAm = 0.25;
    // Days count from 1899-12-30, so day 2 is 1 January 1900. The fraction is the time of day:
    // formatDate ignores it, formatTime ignores the day, and formatDateTime leaves the time out at
    // midnight. For negative values the fraction still runs forward within the day: -1.25 is day
    // -1, 29 December 1899, at 0.25 of a day, 6:00.
    const struct {
        QString actual;
        QString expected;
    } cases[] = {
        {ja.formatDate(45356.75), "2024/03/05"},
        {ja.formatTime(45356.75), "18:00:00"},
        {ja.formatDateTime(45356 + sixAm), "2024/03/05 6:00:00"},
        {ja.formatDateTime(45356), "2024/03/05"},
        {ja.formatDateTime(-1.25), "1899/12/29 6:00:00"},
        {ja.formatFloat(1234567.5), "1234567.5"},
        {us.formatDateTime(45356 + sixAm), "3/5/2024 6:00:00 AM"},
        {de.formatDate(2), "01.01.1900"},
        {de.formatFloat(-1.5), "-1,5"},
        {de.formatFloat(0.1 + 0.2), "0,30000000000000004"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
    // Parsing follows the decimal mark of the locale, so "2.5" is no number in German. Refused
    // text gives nullopt, which lets callers tell it from a valid 0.
    EXPECT_EQ(de.parseFloat(u"2,5"), 2.5);
    EXPECT_EQ(de.parseFloat(u"2.5"), std::nullopt);
    EXPECT_EQ(us.parseFloat(u"1,234.5"), std::nullopt);
    EXPECT_EQ(us.parseDateTime(u"3/5/2024 6:00:00 AM"), 45356 + sixAm);
    EXPECT_EQ(ja.parseTime(u"2024/03/05"), std::nullopt);
}

TEST(RegionalFormatTest, EveryLocaleReadsBackWhatItWrote) {
    // The range runs from a day before the zero date to the last second of the year 9999. Dividing
    // by 7 below gives fractions without a short decimal form, which come back equal only if
    // enough digits are written.
    const double values[] = {0, 2, 45356, 45356.5, -1.25, 2958465 + 86399.0 / 86400, 0.5};
    for (const char* name : {"ja_JP", "en_US", "de_DE", "fr_FR", "ko_KR", "ar_EG", "C"}) {
        const RegionalFormat format{QLocale(QString::fromLatin1(name))};
        for (double value : values) {
            EXPECT_EQ(format.parseDateTime(format.formatDateTime(value)), value) << name;
            EXPECT_EQ(format.parseFloat(format.formatFloat(value / 7)), value / 7) << name;
        }
    }
}

TEST_F(IniStoreTest, ByteStreamsAreWrittenAsUpperCaseHexadecimal) {
    // Writing starts at the stream's current position: from position 1, the bytes 01 AB FF give
    // "ABFF". A stream already at its end stores an empty value, so the key then exists and the
    // default "none" is not returned.
    const struct {
        QByteArray bytes;
        qint64 position;
        QString stored;
    } cases[] = {
        {QByteArray::fromHex("00ab7fff"), 0, "00AB7FFF"},
        {QByteArray::fromHex("01abff"), 1, "ABFF"},
        {QByteArray::fromHex("01"), 1, ""},
        {{}, 0, ""},
    };
    IniStore store(QString{});
    for (const auto& c : cases) {
        // The table is const and QBuffer needs an array it may modify, so each row gets a copy. It
        // is declared before the stream because it must outlive it.
        QByteArray bytes = c.bytes;
        QBuffer stream(&bytes);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        ASSERT_TRUE(stream.seek(c.position));
        store.writeBinaryStream("S", "b", stream);
        EXPECT_EQ(store.readString("S", "b", "none"), c.stored);
    }
}

TEST_F(IniStoreTest, ByteStreamReadStopsAtTheFirstPairThatIsNoHexadecimal) {
    // The count is half the text length, not the number of pairs converted. "0AZZ11" has room for
    // three bytes; conversion stops at "ZZ", and the rest stays zero, so 0A 00 00 is written and 3
    // returned. "AB7" gives one byte, as its odd last digit is dropped.
    const struct {
        QString stored;
        int count;
        QByteArray streamAfter;
    } cases[] = {
        {"0aFf", 2, "x" + QByteArray::fromHex("0aff")},
        {"0AZZ11", 3, "x" + QByteArray::fromHex("0a0000")},
        {"AB7", 1, "x" + QByteArray::fromHex("ab") + "z"},
        {"G0AB", 2, "x" + QByteArray::fromHex("0000")},
        {"", 0, "xyz"},
    };
    IniStore store(QString{});
    for (const auto& c : cases) {
        store.writeString("S", "b", c.stored);
        QByteArray bytes = "xyz";
        QBuffer stream(&bytes);
        ASSERT_TRUE(stream.open(QIODevice::ReadWrite));
        // Starting behind the "x" shows that the bytes go to the current position: what stands
        // before it stays, and what follows is overwritten only as far as the new bytes reach, as
        // the remaining "z" of "AB7" shows.
        ASSERT_TRUE(stream.seek(1));
        EXPECT_EQ(store.readBinaryStream("S", "b", stream), c.count) << c.stored.toStdString();
        EXPECT_EQ(bytes, c.streamAfter) << c.stored.toStdString();
    }
    QByteArray untouched = "xyz";
    QBuffer stream(&untouched);
    ASSERT_TRUE(stream.open(QIODevice::ReadWrite));
    EXPECT_EQ(store.readBinaryStream("S", "missing", stream), 0);
    EXPECT_EQ(stream.pos(), 0);
}

// ---------------------------------------------------------------------------------
// Sections and keys

TEST_F(IniStoreTest, SectionsAndKeysCanBeListedErasedAndDeleted) {
    IniStore store = storeOf("[A]\r\na=1\r\nb=2\r\nb=3\r\n[B]\r\nc=4\r\n[C]\r\n");
    EXPECT_EQ(store.readSections(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(store.readSection("a"), (QStringList{"a", "b", "b"}));
    EXPECT_EQ(store.readSection("missing"), QStringList());
    EXPECT_EQ(store.readSectionValues("missing"), QStringList());
    EXPECT_TRUE(store.sectionExists("c"));
    EXPECT_FALSE(store.sectionExists("D"));

    // The name matches [B] in either case. Writing "c" to the erased section below creates it
    // anew, so it ends up behind [C] in the file instead of at its old place.
    store.eraseSection("b");
    store.eraseSection("missing");
    // Removes one entry only, the first match "b=2"; the lookup then finds "b=3". Erasing or
    // deleting something that does not exist changes nothing.
    store.deleteKey("A", "B");
    store.deleteKey("A", "missing");
    store.deleteKey("missing", "a");
    EXPECT_EQ(store.readString("A", "b", "none"), "3");
    store.writeString("B", "c", "new");
    store.updateFile();
    EXPECT_EQ(readBytes(path()), "[A]\r\na=1\r\nb=3\r\n\r\n[C]\r\n\r\n[B]\r\nc=new\r\n\r\n");
    EXPECT_FALSE(store.valueExists("A", "c"));
}

// ---------------------------------------------------------------------------------
// Encodings and writing the file

TEST_F(IniStoreTest, TheEncodingFoundIsKeptForWriting) {
    const QByteArray cp932Text = "[SBI]\r\n" + kMeigaraNo + "=3\r\n\r\n";
    const QString text = QStringLiteral("[SBI]\r\n銘柄No=3\r\n\r\n");
    QByteArray utf16le = QByteArray::fromHex("fffe");
    QByteArray utf16be = QByteArray::fromHex("feff");
    for (QChar c : text) {
        // One operand is wrapped in a QByteArray because adding two chars would add their numbers
        // instead of joining them. For "[", U+005B, this appends 5B 00 here and 00 5B in the
        // big-endian line below.
        utf16le += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
        utf16be += QByteArray(1, char(c.unicode() >> 8)) + char(c.unicode() & 0xFF);
    }
    const struct {
        QByteArray file;
        IniEncoding encoding;
    } cases[] = {
        {kUtf8Mark + text.toUtf8(), IniEncoding::Utf8},
        {text.toUtf8(), IniEncoding::Utf8WithoutMark},
        {cp932Text, IniEncoding::CodePage932},
        {utf16le, IniEncoding::Utf16LE},
        {utf16be, IniEncoding::Utf16BE},
    };
    // The text is already in normal form, with an empty line after its section, so saving without
    // a change must give back the same bytes, mark included. The lookup with "sbi" and "銘柄NO"
    // works only if the key was decoded correctly and the case is ignored.
    for (const auto& c : cases) {
        writeBytes(path(), c.file);
        IniStore store(path());
        EXPECT_EQ(store.encoding(), c.encoding);
        EXPECT_EQ(store.readInteger("sbi", QStringLiteral("銘柄NO"), kDefault), 3);
        store.updateFile();
        EXPECT_EQ(readBytes(path()), c.file);
    }
}

// An editor that saves UTF-8 without a mark: the keys are found, and the file stays in
// UTF-8 without a mark, the keys written since included. A file in code page 932 is no
// valid UTF-8 and stays in code page 932 (TheEncodingFoundIsKeptForWriting).
TEST_F(IniStoreTest, Utf8WithoutMarkIsReadAndWrittenBackAsUtf8WithoutMark) {
    const QString text = QStringLiteral("[SBI]\r\n銘柄No=3\r\n");
    IniStore store = storeOf(text.toUtf8());
    EXPECT_EQ(store.encoding(), IniEncoding::Utf8WithoutMark);
    // The default 4 differs from the stored 3, so a key lost through wrong decoding would show
    // here.
    EXPECT_EQ(store.readInteger("SBI", QStringLiteral("銘柄No"), 4), 3);
    EXPECT_EQ(store.readSection("SBI"), QStringList{QStringLiteral("銘柄No")});
    store.writeInteger("SBI", QStringLiteral("予想1株配当"), 40);
    store.updateFile();
    EXPECT_EQ(readBytes(path()), (text + QStringLiteral("予想1株配当=40\r\n\r\n")).toUtf8());
}

// A byte that code page 932 does not define reads as U+FFFD where it stands: it is no
// blank to trim, so a value keeps it at its end and a header with one stays a header. The
// code page cannot hold U+FFFD, so the file gets "?" for it when written.
TEST_F(IniStoreTest, BytesTheCodePageDoesNotDefineReadAsReplacementCharacters) {
    // After "k", the byte 81 could begin a two-byte character, but "=" cannot be its second byte.
    // Only the 81 becomes U+FFFD, and the "=" still separates key from value.
    IniStore store = storeOf("[S\xFF]\r\nmemo=a\xA0" + kMeigara + "\x80\r\nk\x81=\xFD\r\n");
    EXPECT_EQ(store.readSections(), QStringList{QStringLiteral("S\uFFFD")});
    EXPECT_EQ(store.readString(QStringLiteral("S\uFFFD"), "memo", ""),
              QStringLiteral("a\uFFFD銘柄\uFFFD"));
    EXPECT_EQ(store.readString(QStringLiteral("S\uFFFD"), QStringLiteral("k\uFFFD"), ""),
              QStringLiteral("\uFFFD"));
    store.updateFile();
    EXPECT_EQ(readBytes(path()), "[S?]\r\nmemo=a?" + kMeigara + "?\r\nk?=?\r\n\r\n");
}

TEST_F(IniStoreTest, FirstRunFileIsCodePage932WithEmptyLinesAfterSections) {
    IniStore store(path());
    const struct {
        const char* section;
        QString key;
        int value;
    } writes[] = {
        {"FORM", "POSITION.X", 120},
        {"FORM", "POSITION.Y", 80},
        {"FORM", "SIZE.XSize", 846},
        {"FORM", "SIZE.YSize", 559},
        {"SBI", QStringLiteral("銘柄No"), 4},
        {"SBI", QStringLiteral("銘柄"), 5},
        {"SBI", QStringLiteral("保有株数"), 8},
        {"SBI", QStringLiteral("取得単価"), 10},
        {"SBI", QStringLiteral("予想1株配当"), 35},
    };
    // Saving after every write means that the first save creates the file and each later one must
    // replace it with the longer content.
    for (const auto& w : writes) {
        store.writeInteger(w.section, w.key, w.value);
        store.updateFile();
    }
    const QByteArray expected =
        "[FORM]\r\n"
        "POSITION.X=120\r\n"
        "POSITION.Y=80\r\n"
        "SIZE.XSize=846\r\n"
        "SIZE.YSize=559\r\n"
        "\r\n"
        "[SBI]\r\n" +
        kMeigaraNo + "=4\r\n" + kMeigara + "=5\r\n" + kHoyuKabusu + "=8\r\n" + kShutokuTanka +
        "=10\r\n" + kYosoHaitou +
        "=35\r\n"
        "\r\n";
    EXPECT_EQ(readBytes(path()), expected);
    // A second store has to decode the file afresh, so this finds the Japanese key only if the
    // saved bytes are read back in the encoding they were written in.
    EXPECT_EQ(IniStore(path()).readInteger("SBI", QStringLiteral("予想1株配当"), kDefault), 35);
}

TEST_F(IniStoreTest, EmptyStoreWritesAtMostTheMark) {
    // Even a store without sections creates its file: readBytes gives "" here, not the text for an
    // unreadable file. The second half shows that a store emptied by erasing still keeps the
    // encoding it found.
    IniStore(path("new.ini")).updateFile();
    EXPECT_EQ(readBytes(path("new.ini")), "");
    IniStore store = storeOf(kUtf8Mark + "[S]\r\nk=1\r\n");
    store.eraseSection("S");
    store.updateFile();
    EXPECT_EQ(readBytes(path()), kUtf8Mark);
}

#if KABULEDGER_CHILD_PROCESSES
TEST_F(IniStoreTest, FailedWriteLeavesTheOldFileAndKeepsTheValueInMemory) {
    const QByteArray old = "[S]\r\nk=old\r\n\r\n";
    // In the first two cases the folder accepts no new file, and the child may not write to the
    // existing one either. In the third the folder accepts new files, but the target itself is
    // read-only: saving must fail there too, although the folder's mode would allow a replacement.
    const struct {
        QString file;
        mode_t fileMode;  // 0: no file
        mode_t folderMode;
    } cases[] = {
        {path("others.ini"), 0644, 0555},
        {path("new.ini"), 0, 0555},
        {path("readonly.ini"), 0444, 0777},
    };
    for (const auto& c : cases) {
        const QByteArray folder = QFile::encodeName(dir_.path());
        // The previous case may have left the folder at 0555, where a process bound by permission
        // bits cannot create the next file.
        ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
        if (c.fileMode != 0) {
            writeBytes(c.file, old);
            ASSERT_EQ(::chmod(QFile::encodeName(c.file).constData(), c.fileMode), 0);
        }
        ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);
        // The error message and the value still held after the failed save are joined by "|",
        // since only one string comes back from the child.
        const QString result = asUnprivilegedUser([&] {
            IniStore store(c.file);
            store.writeString("S", "k", "new");
            return failureOf([&] { store.updateFile(); }) + u'|' +
                   store.readString("S", "k", "none");
        });
        EXPECT_EQ(result,
                  QStringLiteral("ファイル \"") + c.file +
                      QStringLiteral("\" を作成できません。アクセスが拒否されました。|new"));
        EXPECT_EQ(readBytes(c.file), c.fileMode != 0 ? old : QByteArray("<unreadable>"));
    }
    EXPECT_EQ(filesInDir(), (QStringList{"others.ini", "readonly.ini"}));
}

TEST_F(IniStoreTest, WhereTheFolderTakesNoNewFileTheUsersOwnFileIsWrittenInPlace) {
    writeBytes(path(), "[S]\r\nk=old\r\n\r\n");
    // The folder is root's, as an administrator leaves it; the file is the user's.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    // Changing the owner needs root. Afterwards the child may write to the file but not create one
    // beside it, so the save cannot go through a new file that replaces the old one.
    ASSERT_TRUE(textio::test::giveToUnprivilegedUser(path()));
    const QString result = asUnprivilegedUser([&] {
        IniStore store(path());
        store.writeString("S", "k", "a longer new value");
        store.writeString("T", "j", "1");
        return failureOf([&] { store.updateFile(); });
    });
    EXPECT_EQ(result, QStringLiteral("<no error>"));
    EXPECT_EQ(readBytes(path()),
              QByteArray("[S]\r\nk=a longer new value\r\n\r\n[T]\r\nj=1\r\n\r\n"));
    EXPECT_EQ(filesInDir(), QStringList{"Kabuledger.ini"});
}

TEST_F(IniStoreTest, WriteOnAFullDiskLeavesTheOldFile) {
    const QByteArray old = "[S]\r\nk=old\r\n\r\n";
    writeBytes(path("full.ini"), old);
    for (const auto how :
         {textio::test::FullDisk::SmallFileSystem, textio::test::FullDisk::FileSizeLimit}) {
        // The small file system is visible in the child alone, so the file and the folder must be
        // inspected here; the parent would see the folder underneath the mount.
        const QString result = textio::test::runInChild([&] {
            // Has to run before the store is built, as it may mount a new file system over the
            // folder. The error number depends on the way that worked, because the size limit
            // stands in where mounting is refused, so the expected message is built from the
            // returned reason.
            const int reason = textio::test::fillDisk(dir_.path(), how);
            if (reason == 0)
                return QStringLiteral("the disk could not be filled");
            IniStore store(path("full.ini"));
            // 200 characters exceed the 64-byte limit, while the old file with its 14 bytes stays
            // below it.
            store.writeString("S", "k", QString(200, u'v'));
            const QString failure = failureOf([&] { store.updateFile(); });
            const bool whole = readBytes(path("full.ini")) == old;
            QStringList files = filesInDir();
            // The filler exists only on the small file system. Without it both ways give the same
            // list, in which a leftover partial file would still show.
            files.removeAll(QStringLiteral("filler"));
            return (failure == textio::cannotCreateError(path("full.ini"), reason).message()
                        ? QStringLiteral("create error with the reason")
                        : failure) +
                   (whole ? "|old file whole|" : "|old file changed|") + files.join(u',') + u'|' +
                   QString::number(store.readString("S", "k", {}).size());
        });
        EXPECT_EQ(result, "create error with the reason|old file whole|full.ini|200");
    }
}
#endif

TEST_F(IniStoreTest, WritingToAFolderOrAMissingFolderCannotCreate) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    const struct {
        QString file;
        QString reason;
    } cases[] = {
        {path("folder"), QStringLiteral("指定されたパスはフォルダーです。")},
        {path("no folder/x.ini"), QStringLiteral("指定されたパスが見つかりません。")},
    };
    for (const auto& c : cases) {
        // Building the store succeeds for both paths and gives an empty store; the bad path is
        // reported only when updateFile() tries to write.
        IniStore store(c.file);
        store.writeString("S", "k", "v");
        EXPECT_EQ(failureOf([&] { store.updateFile(); }),
                  QStringLiteral("ファイル \"") + QDir::toNativeSeparators(c.file) +
                      QStringLiteral("\" を作成できません。") + c.reason);
    }
}

TEST_F(IniStoreTest, RelativePathsAreNamedInFullInMessages) {
    // The current folder belongs to the whole process, so it is put back before the result is
    // checked, and no ASSERT stands between the change and the restoring call that could skip it.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    // The message must hold the absolute path with the ".." resolved. The store is empty, yet
    // saving still tries to create the file and so fails on the missing folder.
    IniStore store(QStringLiteral("no folder/../no folder/x.ini"));
    const QString failure = failureOf([&] { store.updateFile(); });
    QDir::setCurrent(previous);
    EXPECT_EQ(failure, QStringLiteral("ファイル \"") +
                           QDir::toNativeSeparators(path("no folder/x.ini")) +
                           QStringLiteral("\" を作成できません。指定されたパスが見つかりません。"));
}

}  // namespace
}  // namespace settings
