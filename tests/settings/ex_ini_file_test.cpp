/*
 * Exercises TExIniFile against real files: which path it resolves, which bytes it writes and what
 * comes back when the file is read again. A test typically points a component at a file in a
 * temporary folder, runs the calls, and then compares the raw bytes or the entries a fresh
 * component reads, so that a value held only in memory cannot pass for a saved one. BaseDirTest
 * also changes the working folder and an environment variable, which belong to the whole process,
 * and puts them back. Errors are turned into their message text, so failures and results are
 * compared the same way.
 */
#include "settings/ex_ini_file.h"
#include "settings/base_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "../textio/child_process.h"
#include "textio/file_error.h"

// GoogleTest looks for PrintTo in the namespace of the printed type. Qt may be built inside a
// namespace of its own, and these macros open it in that case, so the overloads are found either
// way.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// Joins the items with a bar, so a list of two entries and one entry holding a comma look
// different in a failure message.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace settings {

inline void PrintTo(const WindowBounds& b, std::ostream* os) {
    *os << '{' << b.left << ',' << b.top << ' ' << b.width << 'x' << b.height << '}';
}
inline void PrintTo(const WindowPlacement& p, std::ostream* os) {
    *os << "{flags " << p.flags << " show " << p.showCmd << " min " << p.minX << ',' << p.minY
        << " max " << p.maxX << ',' << p.maxY << " normal " << p.normalLeft << ',' << p.normalTop
        << ',' << p.normalRight << ',' << p.normalBottom << '}';
}
inline void PrintTo(const TIniFont& f, std::ostream* os) {
    *os << '{' << f.name.toStdString() << ' ' << f.size << "pt style " << int(f.style) << " color "
        << f.color << '}';
}

namespace {

// Taken from the command line at start, before any test changes the working folder,
// so that it does not depend on how the component finds its executable.
#ifdef _WIN32
const QString kExecutableFolder = QFileInfo(QString::fromLocal8Bit(_pgmptr)).canonicalPath();
#else
// canonicalPath resolves symbolic links and ends without a slash, so the expected paths below add
// the slash themselves.
const QString kExecutableFolder =
    QFileInfo(QString::fromLocal8Bit(program_invocation_name)).canonicalPath();
#endif

// A window that keeps only its outer bounds and records how they were set.
class BoundsWindow : public SettingsWindow {
public:
    explicit BoundsWindow(WindowBounds b = {}) : bounds(b) {}
    WindowBounds outerBounds() const override { return bounds; }
    // Each setter goes through set(), which both changes the bound and notes the call. A test can
    // therefore check the order of the calls as well as the final bounds.
    void setOuterLeft(int v) override { set(bounds.left, v, "left"); }
    void setOuterTop(int v) override { set(bounds.top, v, "top"); }
    void setOuterWidth(int v) override { set(bounds.width, v, "width"); }
    void setOuterHeight(int v) override { set(bounds.height, v, "height"); }

    WindowBounds bounds;
    QStringList calls;

private:
    void set(int& field, int v, const char* what) {
        field = v;
        // The call is noted even when the value equals the old one, as "width 300" for a window
        // already 300 wide, so a setter called with the current value still shows.
        calls << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(v);
    }
};

// A window with a placement record of its own, as a window that may be maximized has.
class PlacedWindow : public BoundsWindow {
public:
    explicit PlacedWindow(WindowPlacement p = {}) : place(p) {}
    WindowPlacement placement() const override { return place; }
    // Replaces the whole record and leaves bounds and calls alone, so a placement that is set here
    // never shows in the bounds inherited from BoundsWindow.
    void setPlacement(const WindowPlacement& p) override { place = p; }
    WindowPlacement place;
};

// The error's message, or "no error".
QString failureOf(const std::function<void()>& action) {
    // Only textio::UserError becomes text. An exception of another type passes through and fails
    // the test, so it cannot be mistaken for an expected message.
    try {
        action();
    } catch (const textio::UserError& e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

// The number read, or the error's message.
QString outcomeOf(const std::function<int()>& read) {
    try {
        // A number and an error both come back as text, which lets one table column hold either:
        // "26" for a value that reads, or the message for one that does not.
        return QString::number(read());
    } catch (const textio::UserError& e) {
        return e.message();
    }
}

// The message quotes the digits after a dollar sign, without the two characters that ReadHex drops
// from the front. For a stored 0xZZ the quoted text is '$ZZ', and for 0x it is '$' alone.
QString conversionError(const QString& digits) {
    return QStringLiteral("'$") + digits + QStringLiteral("' は整数ではありません");
}

class ExIniFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("s.ini")) const {
        return dir_.filePath(name);
    }

    // ASSERT macros need a function returning void, and here they leave only this helper: the
    // calling test goes on after a failure. The file is opened without text mode, so line ends are
    // stored exactly as given.
    static void writeBytes(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray readBytes(const QString& file) {
        QFile f(file);
        // A file that cannot be opened gives a marker text, which keeps it apart from a file that
        // exists and is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Points ini at a file of the temporary folder by its full path.
    void useFile(TExIniFile& ini, const QString& name = QStringLiteral("s.ini")) const {
        // The default BaseDir would put the executable's folder in front of the name, so bdNone is
        // set first and the full path is then used as it is.
        ini.setBaseDir(bdNone);
        ini.setFileName(path(name));
    }

    // The section's entries as a fresh component reads them from the file.
    QStringList entriesInFile(const QString& section = QStringLiteral("S"),
                              const QString& name = QStringLiteral("s.ini")) const {
        // A component of its own holds nothing but what it reads from the disk. Its fence stays at
        // the default, so quotes stored in the file remain visible in the entries.
        TExIniFile reread;
        useFile(reread, name);
        QStringList entries;
        reread.ReadSectionValues(section, entries);
        return entries;
    }

    // The counterpart of entriesInFile: it asks the given component, so it also shows changes that
    // have not been saved or could not be.
    static QStringList entries(const TExIniFile& ini, const QString& section = "S") {
        QStringList result;
        ini.ReadSectionValues(section, result);
        return result;
    }

    // GoogleTest makes a new fixture for each test, so each one starts with an empty folder, which
    // is removed together with the fixture.
    QTemporaryDir dir_;
};

TEST_F(ExIniFileTest, NewComponentHasItsDefaults) {
    TExIniFile ini;
    EXPECT_EQ(ini.BaseDir(), bdApplication);
    EXPECT_EQ(ini.FileName(), QString());
    // With no name set, the path is just the base folder and a slash.
    EXPECT_EQ(ini.path(), kExecutableFolder + u'/');
    EXPECT_EQ(ini.Fence(), fcNone);
    EXPECT_FALSE(ini.CaseSensitive());
    EXPECT_TRUE(ini.AutoUpdate());
    // The list starts with an entry in it to show that ReadSections replaces the contents and does
    // not append to them.
    QStringList sections{"left over"};
    ini.ReadSections(sections);
    EXPECT_EQ(sections, QStringList());
}

TEST_F(ExIniFileTest, LoadedNamesTheFileAfterTheExecutableOnlyWhenUnnamed) {
    TExIniFile unnamed;
    unnamed.Loaded();
    // The name is the executable's own with .ini as its ending, so this expectation ties the test
    // to a program called ex_ini_file_tests.
    EXPECT_EQ(unnamed.FileName(), QStringLiteral("ex_ini_file_tests.ini"));
    EXPECT_EQ(unnamed.path(), kExecutableFolder + QStringLiteral("/ex_ini_file_tests.ini"));

    TExIniFile named;
    named.setFileName(QStringLiteral("Kabuledger.ini"));
    named.Loaded();
    EXPECT_EQ(named.FileName(), QStringLiteral("Kabuledger.ini"));
}

// Gives each test its own user configuration folder and working folder.
class BaseDirTest : public ExIniFileTest {
protected:
    void SetUp() override {
        // The old state is saved before the first assertion, because GoogleTest calls TearDown
        // even when SetUp stops at a failed one.
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        // An unset variable and one set to nothing both read as empty bytes. The flag keeps them
        // apart, so that TearDown removes the variable when it was not there before.
        hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        oldCurrent_ = QDir::currentPath();
        // Making config/sub creates config on the way, which serves as the configuration folder
        // itself.
        ASSERT_TRUE(QDir(dir_.path()).mkpath("config/sub"));
        ASSERT_TRUE(QDir(dir_.path()).mkpath("work"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
        ASSERT_TRUE(QDir::setCurrent(work()));
    }
    void TearDown() override {
        // The process leaves the work folder here, before the fixture's destructor removes the
        // temporary folder that holds it.
        QDir::setCurrent(oldCurrent_);
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString config() const { return path("config"); }
    // The folder of bdAppData: the test's own where the variable redirects it; on
    // Windows the user's roaming application data, which no variable redirects.
    QString appDataFolder() const {
#ifdef _WIN32
        return GetSpecialFolder();
#else
        return config();
#endif
    }
    QString work() const {
        return path("work");
    }

    static QByteArray fileWithValue(const char* value) {
        // These are the exact bytes the component writes for a single value, with CRLF line ends
        // and an empty line after the section. The same helper therefore serves as input and as
        // expected output.
        return QByteArray("[S]\r\nk=") + value + "\r\n\r\n";
    }

private:
    QByteArray oldConfig_;
    bool hadConfig_ = false;
    QString oldCurrent_;
};

// A forward slash does not count as such a sign: sub/a.ini still goes below the base folder. A
// name like c:a.ini is taken as it stands under each of the four settings.
TEST_F(BaseDirTest, PathFollowsBaseDirUnlessTheNameHasABackslashOrColon) {
    struct Row {
        QString name;
        QString windows, application, appData, none;  // expected path under each BaseDir
    };
    const QString win = GetWindowsDir();  // kWindowsDirStandIn but on Windows
    const QString app = kExecutableFolder;
    const QString cfg = appDataFolder();
    // A full path whose file name holds a colon, so that it is left alone under every setting, as
    // a name with a drive letter is.
    const QString colonPath = path("with:colon.ini");
    const std::vector<Row> rows = {
        {"a.ini", win + "/a.ini", app + "/a.ini", cfg + "/a.ini", "a.ini"},
        {"sub/a.ini", win + "/sub/a.ini", app + "/sub/a.ini", cfg + "/sub/a.ini", "sub/a.ini"},
        {"", win + "/", app + "/", cfg + "/", ""},
        {"dir\\a.ini", "dir\\a.ini", "dir\\a.ini", "dir\\a.ini", "dir\\a.ini"},
        {"c:a.ini", "c:a.ini", "c:a.ini", "c:a.ini", "c:a.ini"},
        {colonPath, colonPath, colonPath, colonPath, colonPath},
    };
    for (const Row& row : rows) {
        const std::pair<TBaseDir, QString> expected[] = {{bdWindows, row.windows},
                                                         {bdApplication, row.application},
                                                         {bdAppData, row.appData},
                                                         {bdNone, row.none}};
        for (const auto& [baseDir, expectedPath] : expected) {
            SCOPED_TRACE(row.name.toStdString() + " under BaseDir " + std::to_string(baseDir));
            // Each combination gets a new component, so neither the folder nor the name of an
            // earlier row can influence the path.
            TExIniFile ini;
            ini.setBaseDir(baseDir);
            ini.setFileName(row.name);
            EXPECT_EQ(ini.path(), expectedPath);
            EXPECT_EQ(ini.FileName(), row.name);
            EXPECT_EQ(ini.BaseDir(), baseDir);
        }
    }
}

// Files named with a backslash, and the configuration folder that a variable
// redirects: Linux tests.
#ifndef _WIN32
TEST_F(BaseDirTest, ResolvedFileIsTheOneReadUnderEveryBaseDir) {
    // On Linux the backslash is an ordinary character, so this is one file called dir\a.ini and
    // not a file in a folder. Its name is relative once it is left unchanged, and the working
    // folder decides where it is found.
    writeBytes(work() + "/dir\\a.ini", fileWithValue("backslash, in the working folder"));
    writeBytes(path("with:colon.ini"), fileWithValue("colon"));
    writeBytes(config() + "/sub/a.ini", fileWithValue("sub folder of the configuration"));
    const struct {
        TBaseDir baseDir;
        QString name;
        QString value;
    } rows[] = {
        {bdWindows, "dir\\a.ini", "backslash, in the working folder"},
        {bdApplication, "dir\\a.ini", "backslash, in the working folder"},
        {bdAppData, "dir\\a.ini", "backslash, in the working folder"},
        {bdNone, path("with:colon.ini"), "colon"},
        {bdApplication, path("with:colon.ini"), "colon"},
        {bdAppData, "sub/a.ini", "sub folder of the configuration"},
        {bdNone, "sub/a.ini", "missing"},  // under bdNone it is relative to work()
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.toStdString() + " under BaseDir " + std::to_string(row.baseDir));
        TExIniFile ini;
        ini.setBaseDir(row.baseDir);
        ini.setFileName(row.name);
        // The default doubles as the sign that no value was found, so a row that expects "missing"
        // shows that the file was not looked up in some other folder.
        EXPECT_EQ(ini.ReadString("S", "k", "missing"), row.value);
    }
}
#endif

#ifdef _WIN32
// The folders that Windows names: its own folder and the user's roaming application data.
TEST(WindowsBaseDirTest, TheBaseFoldersAreTheOnesWindowsNames) {
    EXPECT_TRUE(QFileInfo(GetWindowsDir() + QStringLiteral("/system32")).isDir())
        << GetWindowsDir().toStdString();
    const QString appData = GetSpecialFolder();
    EXPECT_TRUE(QDir::isAbsolutePath(appData)) << appData.toStdString();
    EXPECT_TRUE(QFileInfo(appData).isDir()) << appData.toStdString();
    // The component joins folder and name with a forward slash, so the folder has to come with
    // forward slashes for the whole path to be uniform.
    EXPECT_FALSE(appData.contains(u'\\')) << appData.toStdString();
}
#endif

TEST_F(BaseDirTest, BareNameUnderApplicationIsReadAndWrittenBesideTheExecutable) {
    // The executable's folder is shared by every run, unlike the temporary one. The process number
    // keeps two runs at the same time from using the same file.
    const QString name = QStringLiteral("ex_ini_file_test_%1.ini").arg(::getpid());
    const QString file = kExecutableFolder + u'/' + name;
    // The destructor deletes the file however the test ends, so nothing stays behind beside the
    // executable. It is declared before the components and therefore runs after they are gone.
    struct Remove {
        QString file;
        ~Remove() { QFile::remove(file); }
    } remove{file};
    {
        TExIniFile ini;
        ini.setFileName(name);
        ini.WriteString("S", "k", "v");
    }
    EXPECT_EQ(readBytes(file), fileWithValue("v"));
    TExIniFile again;
    again.setFileName(name);
    EXPECT_EQ(again.ReadString("S", "k", "missing"), QStringLiteral("v"));
}

#ifndef _WIN32
TEST_F(BaseDirTest, ChangingBaseDirRereadsFromTheNewFolderAndDropsUnsavedChanges) {
    writeBytes(work() + "/a.ini", fileWithValue("work"));
    writeBytes(config() + "/a.ini", fileWithValue("config"));
    TExIniFile ini;
    ini.setBaseDir(bdNone);
    ini.setFileName("a.ini");
    // Without this the write below would go straight into the work folder's file, and there would
    // be no unsaved change to lose.
    ini.setAutoUpdate(false);
    ini.WriteString("S", "k", "unsaved");
    EXPECT_EQ(ini.ReadString("S", "k", ""), QStringLiteral("unsaved"));

    ini.setBaseDir(bdAppData);
    EXPECT_EQ(ini.ReadString("S", "k", ""), QStringLiteral("config"));
    ini.setBaseDir(bdNone);
    EXPECT_EQ(ini.ReadString("S", "k", ""), QStringLiteral("work"));
    // The value "unsaved" reached neither file: changing the folder threw it away without writing
    // it first.
    EXPECT_EQ(readBytes(work() + "/a.ini"), fileWithValue("work"));
}
#endif

TEST_F(ExIniFileTest, NewFileNameStartsCaseInsensitiveAgain) {
    writeBytes(path(), "[Sec]\r\nKey=v\r\n");
    TExIniFile ini;
    useFile(ini);
    ini.setCaseSensitive(true);
    EXPECT_TRUE(ini.CaseSensitive());
    // Case matters here for section and key alike, so SEC and KEY do not match Sec and Key and the
    // default comes back.
    EXPECT_EQ(ini.ReadString("SEC", "KEY", "default"), QStringLiteral("default"));

    // The name is the same as before, yet setting it still reads the file anew and puts case
    // sensitivity back to off.
    ini.setFileName(path());
    EXPECT_FALSE(ini.CaseSensitive());
    EXPECT_EQ(ini.ReadString("SEC", "KEY", "default"), QStringLiteral("v"));
}

// Blanks around an unquoted value are lost when the file is read, though memory keeps them until
// then: with fcNone "  v  " comes back as "v". Quotes inside the value survive, since only the
// outer pair is taken off.
TEST_F(ExIniFileTest, FenceKeepsBlanksAcrossAReload) {
    const struct {
        TFence fence;
        QString value;
        QByteArray line;  // as stored in the file
        QString before;   // read back from memory
        QString after;    // read back once the file is read again
    } rows[] = {
        {fcDoubleQuote, "  v  ", "k=\"  v  \"", "  v  ", "  v  "},
        {fcSingleQuote, "  v  ", "k='  v  '", "  v  ", "  v  "},
        {fcNone, "  v  ", "k=  v  ", "  v  ", "v"},
        {fcSingleQuote, " 'q' ", "k=' 'q' '", " 'q' ", " 'q' "},
        {fcDoubleQuote, "", "k=\"\"", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line.toStdString());
        // Each row starts without a file, so the bytes compared below come from this row's single
        // write.
        QFile::remove(path());
        TExIniFile ini;
        useFile(ini);
        ini.setFence(row.fence);
        ini.WriteString("S", "k", row.value);
        EXPECT_EQ(readBytes(path()), "[S]\r\n" + row.line + "\r\n\r\n");
        EXPECT_EQ(ini.ReadString("S", "k", "default"), row.before);
        TExIniFile reread;
        useFile(reread);
        // The fence is not stored in the file. A reader that did not set the same one would get
        // the quotes as part of the value.
        reread.setFence(row.fence);
        EXPECT_EQ(reread.ReadString("S", "k", "default"), row.after);
    }
}

// Quotes come off only when the value has the fence's own sign at both ends as two separate
// characters. A single quote sign therefore stays, a pair with nothing between becomes empty, and
// "x' with its unequal ends is left whole.
TEST_F(ExIniFileTest, FenceRemovesOnlyItsOwnQuotesFromBothEnds) {
    const struct {
        TFence fence;
        QByteArray stored;
        QString result;
    } rows[] = {
        {fcDoubleQuote, "\"", "\""},     {fcDoubleQuote, "\"\"", ""},
        {fcDoubleQuote, "\"x\"", "x"},   {fcDoubleQuote, "'x'", "'x'"},
        {fcDoubleQuote, "\"x'", "\"x'"}, {fcSingleQuote, "'x'", "x"},
        {fcSingleQuote, "'", "'"},       {fcSingleQuote, "\"x\"", "\"x\""},
        {fcNone, "\"x\"", "\"x\""},      {fcNone, "'x'", "'x'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored.toStdString());
        writeBytes(path(), "[S]\r\nk=" + row.stored + "\r\n");
        TExIniFile ini;
        useFile(ini);
        ini.setFence(row.fence);
        EXPECT_EQ(ini.ReadString("S", "k", "default"), row.result);
        EXPECT_EQ(ini.ReadStr("S", "k", "default"), row.result);
        // A missing key gives the default as it is, whatever the quotes.
        EXPECT_EQ(ini.ReadString("S", "missing", " d "), QStringLiteral(" d "));
    }
}

// The first two characters are dropped unseen and at most eight are read after them. So ##000000FF
// gives 255, and 0x123456789 loses its last digit and gives 0x12345678. Eight digits fill all 32
// bits, which makes 0xFFFFFFFF read as -1.
TEST_F(ExIniFileTest, ReadHexTakesCharactersThreeToTen) {
    const struct {
        TFence fence;
        QByteArray stored;
        QString result;  // the number, or the error's message
    } rows[] = {
        {fcNone, "0x1a", "26"},
        {fcNone, "##000000FF", "255"},
        {fcNone, "0xFFFFFFFF", "-1"},
        {fcNone, "0x123456789", QString::number(0x12345678)},
        {fcNone, "12", conversionError("")},
        {fcNone, "0xZZ", conversionError("ZZ")},
        {fcNone, "0x", conversionError("")},
        {fcNone, "0x 1", conversionError(" 1")},
        {fcNone, "0x-1", conversionError("-1")},
        {fcDoubleQuote, "\"0x1A\"", "26"},
        {fcNone, "\"0x1A\"", conversionError("x1A\"")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored.toStdString());
        writeBytes(path(), "[S]\r\nk=" + row.stored + "\r\n");
        TExIniFile ini;
        useFile(ini);
        ini.setFence(row.fence);
        // The default of 7 never appears in the table: a key that is present but does not convert
        // raises the error and does not fall back on the default.
        EXPECT_EQ(outcomeOf([&] { return ini.ReadHex("S", "k", 7); }), row.result);
        EXPECT_EQ(outcomeOf([&] { return ini.ReadColor("S", "k", 7); }), row.result);
        EXPECT_EQ(ini.ReadHex("S", "missing", -2), -2);
    }
}

TEST_F(ExIniFileTest, WriteHexStoresEightUpperCaseDigitsUnquoted) {
    const struct {
        int value;
        QString stored;
    } rows[] = {
        {255, "0x000000FF"},     {-1, "0xFFFFFFFF"},         {0, "0x00000000"},
        {INT_MIN, "0x80000000"}, {0x00abcdef, "0x00ABCDEF"},
    };
    TExIniFile ini;
    useFile(ini);
    // A fence is set on purpose, to show that WriteHex and WriteColor pay it no heed.
    ini.setFence(fcDoubleQuote);
    QStringList expected;
    for (const auto& row : rows) {
        // The list's length before the row is added numbers the keys h0, h1 and so on, in the
        // order the file is expected to keep.
        const QString item = QStringLiteral("h%1").arg(expected.size());
        ini.WriteHex("S", item, row.value);
        ini.WriteColor("C", item, row.value);
        expected << item + u'=' + row.stored;
        EXPECT_EQ(ini.ReadHex("S", item, 7), row.value);
    }
    EXPECT_EQ(entriesInFile("S"), expected);
    EXPECT_EQ(entriesInFile("C"), expected);
}

TEST_F(ExIniFileTest, ShorterListLeavesHigherItemsButCountsOnlyItsOwn) {
    TExIniFile ini;
    useFile(ini);
    ini.WriteList("S", "L", {"a", "b", "c"});
    // The second call writes L.Count=1 and L.0=x and touches nothing else, so L.1 and L.2 of the
    // longer list stay in the file. ReadList is kept from seeing them by the count alone.
    ini.WriteList("S", "L", {"x"});
    EXPECT_EQ(entriesInFile(), (QStringList{"L.Count=1", "L.0=x", "L.1=b", "L.2=c"}));
    QStringList list{"p", "q", "r"};
    ini.ReadList("S", "L", list);
    EXPECT_EQ(list, QStringList{"x"});
}

// A count that is missing or not a number falls back on the length of the list passed in, and a
// missing item on the item at that position, or on an empty text beyond its end. With a count of
// 3, a list of {a} and only L.0 and L.2 stored, the result is x, empty, z. A negative count gives
// an empty list.
TEST_F(ExIniFileTest, ReadListTakesItsCountAndDefaultsFromTheFileAndTheList) {
    const struct {
        QByteArray entries;
        QStringList before;
        QStringList after;
    } rows[] = {
        {"L.0=x\r\n", {"a", "b"}, {"x", "b"}},  // no count: the list's own
        {"L.Count=abc\r\nL.1=y\r\n", {"a", "b"}, {"a", "y"}},
        {"L.Count=3\r\nL.0=x\r\nL.2=z\r\n", {"a"}, {"x", "", "z"}},
        {"L.Count=1\r\nL.0=\"q\"\r\n", {}, {"\"q\""}},  // items are not unquoted here
        {"L.Count=0\r\nL.0=x\r\n", {"a"}, {}},
        {"L.Count=-3\r\n", {"a"}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entries.toStdString());
        writeBytes(path(), "[S]\r\n" + row.entries);
        TExIniFile ini;
        useFile(ini);
        QStringList list = row.before;
        ini.ReadList("S", "L", list);
        EXPECT_EQ(list, row.after);
    }
}

// The count comes from the file and could be as large as an int allows, so ReadList stops at
// 100000 items. Items are numbered from 0, which makes L.99999 the last one still read, also when
// the count asks for more.
TEST_F(ExIniFileTest, ReadListBuildsAtMostTheUpperBoundOfItems) {
    const struct {
        QByteArray count;
        qsizetype items;
    } rows[] = {{"100000", 100000}, {"100001", 100000}, {"2147483647", 100000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count.toStdString());
        writeBytes(path(), "[S]\r\nL.Count=" + row.count + "\r\nL.99999=last\r\n");
        TExIniFile ini;
        useFile(ini);
        QStringList list;
        ini.ReadList("S", "L", list);
        EXPECT_EQ(list.size(), row.items);
        EXPECT_EQ(list.value(99999), QStringLiteral("last"));
    }
}

TEST_F(ExIniFileTest, FontRoundTripsThroughTheFile) {
    const TIniFont font{QStringLiteral("ＭＳ ゴシック"), 11, kFontBold | kFontUnderline,
                        0x00FF8000};
    {
        TExIniFile ini;
        useFile(ini);
        // WriteFont leaves the name without quotes although a fence is set, as the entries below
        // show. The component that reads the font back therefore needs no fence.
        ini.setFence(fcDoubleQuote);
        ini.WriteFont("S", "F", font);
    }
    EXPECT_EQ(entriesInFile(), (QStringList{QStringLiteral("F.Name=ＭＳ ゴシック"), "F.Size=11",
                                            "F.Style=5", "F.Color=0x00FF8000"}));
    TExIniFile ini;
    useFile(ini);
    TIniFont read;
    ini.ReadFont("S", "F", read);
    EXPECT_EQ(read, font);
}

// Values missing from the file keep what the font already has. The font changes only if every part
// can be read: in the last row name and size are good, but the bad color leaves both as they were.
// A style of 0x10F loses its 0x100 bit and becomes 0x0F.
TEST_F(ExIniFileTest, ReadFontDefaultsToTheCurrentFontAndFailsWhole) {
    const TIniFont current{"Arial", 9, kFontItalic, 0x112233};
    const struct {
        QByteArray entries;
        QString failure;
        TIniFont result;
    } rows[] = {
        {"", "no error", current},
        {"F.Name=Other\r\nF.Style=0x10F\r\n", "no error", {"Other", 9, 0x0F, 0x112233}},
        {"F.Name=Other\r\nF.Size=20\r\nF.Color=0xZZ\r\n", conversionError("ZZ"), current},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entries.toStdString());
        writeBytes(path(), "[S]\r\n" + row.entries);
        TExIniFile ini;
        useFile(ini);
        TIniFont font = current;
        EXPECT_EQ(failureOf([&] { ini.ReadFont("S", "F", font); }), row.failure);
        EXPECT_EQ(font, row.result);
    }
}

TEST_F(ExIniFileTest, ReadFormPosAndSizeSetEachValueInOrderDefaultingToTheCurrentOne) {
    // Z.XSize is left out on purpose. ReadFormSize then takes the window's current width of 300
    // and still calls the setter with it.
    writeBytes(path(), "[S]\r\nP.X=5\r\nP.Y=-7\r\nZ.YSize=0\r\n");
    TExIniFile ini;
    useFile(ini);
    BoundsWindow window({100, 200, 300, 400});
    ini.ReadFormPos("S", "P", window);
    ini.ReadFormSize("S", "Z", window);
    EXPECT_EQ(window.calls, (QStringList{"left 5", "top -7", "width 300", "height 0"}));
    EXPECT_EQ(window.bounds, (WindowBounds{5, -7, 300, 0}));
}

TEST_F(ExIniFileTest, WriteFormStoresEdgesThatReadFormSizeTakesAsSize) {
    // The normal rectangle is held as edges, here left 10, top 20, right 810 and bottom 620, so
    // the window is 800 wide and 600 high.
    const WindowPlacement placed{2, kShowMaximized, -32000, -32000, -8, -8, 10, 20, 810, 620};
    TExIniFile ini;
    useFile(ini);
    ini.WriteForm("S", "W", PlacedWindow(placed));
    EXPECT_EQ(entriesInFile(), (QStringList{"W.Flags=2", "W.Show=3", "W.MaxX=-8", "W.MaxY=-8",
                                            "W.X=10", "W.Y=20", "W.XSize=810", "W.YSize=620"}));

    // WriteForm and ReadFormSize use the same key names with different meanings. The right edge
    // 810 stored as W.XSize becomes a width of 810 here, so the two formats cannot share one
    // prefix without changing the size.
    BoundsWindow sized({1, 2, 3, 4});
    ini.ReadFormSize("S", "W", sized);
    EXPECT_EQ(sized.bounds, (WindowBounds{1, 2, 810, 620}));

    // ReadForm keeps the window's own minimized position.
    PlacedWindow restored({0, kShowNormal, 5, 6, 0, 0, 0, 0, 1, 1});
    ini.ReadForm("S", "W", restored);
    // The file has no entry for the minimized position, so everything but minX and minY is
    // expected to come from the stored placement.
    WindowPlacement expected = placed;
    expected.minX = 5;
    expected.minY = 6;
    EXPECT_EQ(restored.place, expected);
}

TEST_F(ExIniFileTest, WindowWithoutPlacementOfItsOwnStoresItsBoundsAsNormalRectangle) {
    TExIniFile ini;
    useFile(ini);
    // The edges are worked out from the bounds: 120 + 846 = 966 and 80 + 559 = 639. ReadForm takes
    // the differences again, which brings back 846 and 559.
    ini.WriteForm("S", "W", BoundsWindow({120, 80, 846, 559}));
    EXPECT_EQ(entriesInFile(), (QStringList{"W.Flags=0", "W.Show=1", "W.MaxX=-1", "W.MaxY=-1",
                                            "W.X=120", "W.Y=80", "W.XSize=966", "W.YSize=639"}));
    BoundsWindow restored;
    ini.ReadForm("S", "W", restored);
    EXPECT_EQ(restored.bounds, (WindowBounds{120, 80, 846, 559}));
}

TEST_F(ExIniFileTest, TypedValuesRoundTrip) {
    TExIniFile ini;
    useFile(ini);
    ini.WriteInteger("S", "i", -42);
    ini.WriteInt("S", "j", 7);
    ini.WriteBool("S", "b", true);
    // The fractions used in this test are exact in binary, so the values can be compared for
    // equality after the way through text.
    ini.WriteFloat("S", "f", 1.5);
    ini.WriteDate("S", "d", 45000);
    ini.WriteTime("S", "t", 0.5);
    ini.WriteDateTime("S", "dt", 45000.5);
    QBuffer bytes;
    // The length is passed because the data begins with a zero byte, at which a plain C string
    // would end.
    bytes.setData(QByteArray("\x00\x01\xAB", 3));
    bytes.open(QIODevice::ReadOnly);
    ini.WriteBinaryStream("S", "bin", bytes);

    // A second component reads the values, so each one has gone through its text form in the file.
    TExIniFile reread;
    useFile(reread);
    EXPECT_EQ(reread.ReadInteger("S", "i", 0), -42);
    EXPECT_EQ(reread.ReadInt("S", "j", 0), 7);
    EXPECT_EQ(reread.ReadBool("S", "b", false), true);
    EXPECT_EQ(reread.ReadFloat("S", "f", 0), 1.5);
    EXPECT_EQ(reread.ReadDate("S", "d", 0), 45000);
    EXPECT_EQ(reread.ReadTime("S", "t", 0), 0.5);
    EXPECT_EQ(reread.ReadDateTime("S", "dt", 0), 45000.5);
    QBuffer read;
    read.open(QIODevice::WriteOnly);
    EXPECT_EQ(reread.ReadBinaryStream("S", "bin", read), 3);
    EXPECT_EQ(read.data(), QByteArray("\x00\x01\xAB", 3));
}

TEST_F(ExIniFileTest, QueriesAnswerFromTheFile) {
    writeBytes(path(), "[A]\r\nk=v\r\nnovalue\r\n[B]\r\n");
    TExIniFile ini;
    useFile(ini);
    EXPECT_TRUE(ini.SectionExists("a"));
    EXPECT_FALSE(ini.SectionExists("C"));
    // A line without an equals sign counts as a key, found under its own name without regard to
    // case. The value v of the key k is not a key, so the next query fails.
    EXPECT_TRUE(ini.ValueExists("A", "NOVALUE"));
    EXPECT_FALSE(ini.ValueExists("A", "v"));
    QStringList list{"left over"};
    ini.ReadSection("A", list);
    EXPECT_EQ(list, (QStringList{"k", "novalue"}));
    ini.ReadSectionValues("A", list);
    EXPECT_EQ(list, (QStringList{"k=v", "novalue"}));
    ini.ReadSections(list);
    EXPECT_EQ(list, (QStringList{"A", "B"}));
    // Asking for a section that does not exist empties the list, so entries from the query before
    // it do not stay.
    ini.ReadSection("C", list);
    EXPECT_EQ(list, QStringList());
}

// Every change, and only a change, writes the file when AutoUpdate is on.
TEST_F(ExIniFileTest, ChangesWriteTheFileOnlyWithAutoUpdate) {
    // Blanks and a comment that any writing of the file removes.
    const QByteArray original = "; note\r\n[S]\r\nk = old\r\n[T]\r\nx=1\r\n";
    // Some of the operations below capture this window by reference, so it is declared ahead of
    // the table that holds them.
    const PlacedWindow window({0, 1, -1, -1, -1, -1, 1, 2, 3, 4});
    const struct {
        const char* name;
        bool changes;
        std::function<void(TExIniFile&)> operation;
    } rows[] = {
        {"WriteString", true, [](TExIniFile& i) { i.WriteString("S", "k", "new"); }},
        {"WriteStr", true, [](TExIniFile& i) { i.WriteStr("S", "k", "new"); }},
        {"WriteInteger", true, [](TExIniFile& i) { i.WriteInteger("S", "n", 1); }},
        {"WriteInt", true, [](TExIniFile& i) { i.WriteInt("S", "n", 1); }},
        {"WriteBool", true, [](TExIniFile& i) { i.WriteBool("S", "n", true); }},
        {"WriteFloat", true, [](TExIniFile& i) { i.WriteFloat("S", "n", 2.5); }},
        {"WriteDate", true, [](TExIniFile& i) { i.WriteDate("S", "n", 45000); }},
        {"WriteTime", true, [](TExIniFile& i) { i.WriteTime("S", "n", 0.25); }},
        {"WriteDateTime", true, [](TExIniFile& i) { i.WriteDateTime("S", "n", 45000.25); }},
        {"WriteBinaryStream", true,
         [](TExIniFile& i) {
             // The buffer is made inside the operation because each row runs twice, and a stream
             // already read to its end would have nothing left for the second run.
             QBuffer b;
             b.setData("ab");
             b.open(QIODevice::ReadOnly);
             i.WriteBinaryStream("S", "n", b);
         }},
        {"WriteHex", true, [](TExIniFile& i) { i.WriteHex("S", "n", 1); }},
        {"WriteColor", true, [](TExIniFile& i) { i.WriteColor("S", "n", 1); }},
        {"WriteList", true,
         [](TExIniFile& i) {
             i.WriteList("S", "n", {"a", "b"});
         }},
        {"WriteFont", true,
         [](TExIniFile& i) {
             i.WriteFont("S", "n", {"Arial", 9, 1, 0});
         }},
        {"WriteFormPos", true, [&](TExIniFile& i) { i.WriteFormPos("S", "n", window); }},
        {"WriteFormSize", true, [&](TExIniFile& i) { i.WriteFormSize("S", "n", window); }},
        {"WriteForm", true, [&](TExIniFile& i) { i.WriteForm("S", "n", window); }},
        {"EraseSection", true, [](TExIniFile& i) { i.EraseSection("T"); }},
        {"DeleteKey", true, [](TExIniFile& i) { i.DeleteKey("T", "x"); }},
        {"reads", false,
         [](TExIniFile& i) {
             // The reads get targets of their own, which they may change freely: the row is about
             // the file, which has to stay the same to the byte.
             QStringList list;
             TIniFont font;
             PlacedWindow w;
             QBuffer b;
             b.open(QIODevice::WriteOnly);
             i.ReadString("S", "k", "");
             i.ReadInteger("S", "k", 0);
             i.ReadBool("S", "k", false);
             i.ReadFloat("S", "k", 0);
             i.ReadBinaryStream("S", "k", b);
             i.ReadList("S", "k", list);
             i.ReadFont("S", "missing", font);
             i.ReadFormPos("S", "k", w);
             i.ReadFormSize("S", "k", w);
             i.ReadForm("S", "k", w);
             i.ReadSections(list);
         }},
    };
    for (const auto& row : rows) {
        for (const bool autoUpdate : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (autoUpdate ? " with" : " without") +
                         " AutoUpdate");
            // The original is put back before every run, so the row before it has no influence and
            // the comparison starts from known bytes.
            writeBytes(path(), original);
            TExIniFile ini;
            useFile(ini);
            ini.setAutoUpdate(autoUpdate);
            row.operation(ini);
            // Without AutoUpdate, or after reads alone, even the comment line and the blanks
            // around the equals sign must still be there, so a needless rewrite with equal values
            // would also be noticed.
            if (!autoUpdate || !row.changes) {
                EXPECT_EQ(readBytes(path()), original);
                continue;
            }
            EXPECT_NE(readBytes(path()), original);
            // Both sections are compared, since a row may change either of them. What the
            // component holds in memory and what a fresh one reads must agree, which shows that a
            // write of several keys was saved to its last key.
            for (const char* section : {"S", "T"})
                EXPECT_EQ(entriesInFile(section), entries(ini, section));
        }
    }
}

TEST_F(ExIniFileTest, WithoutAutoUpdateOnlyUpdateFileSaves) {
    const QByteArray original = "[S]\r\nk=old\r\n\r\n";
    writeBytes(path(), original);
    {
        TExIniFile ini;
        useFile(ini);
        ini.setAutoUpdate(false);
        // The component goes out of scope with this change unsaved, and its destructor must not
        // write it.
        ini.WriteString("S", "k", "lost");
    }
    EXPECT_EQ(readBytes(path()), original);
    TExIniFile ini;
    useFile(ini);
    ini.setAutoUpdate(false);
    ini.WriteString("S", "k", "saved");
    ini.UpdateFile();
    EXPECT_EQ(readBytes(path()), "[S]\r\nk=saved\r\n\r\n");
}

// A failed write leaves its value in memory and stops a composite write after the
// first key, since each key is written out before the next is set.
TEST_F(ExIniFileTest, FailedWriteRaisesTheCreationErrorAndKeepsTheValueInMemory) {
    // The folder does not exist. Pointing a component at the file still succeeds, as a missing
    // file counts as empty, and the error comes only with the first write.
    const QString file = path("missing folder/s.ini");
    const QString error = QStringLiteral("ファイル \"") + QDir::toNativeSeparators(file) +
                          QStringLiteral("\" を作成できません。指定されたパスが見つかりません。");
    const BoundsWindow window({120, 80, 846, 559});
    // inMemory lists what the component holds after the failure. For WriteFormPos it is P.X=120
    // alone: saving that key failed, so P.Y was never set.
    const struct {
        const char* name;
        std::function<void(TExIniFile&)> operation;
        QStringList inMemory;
    } rows[] = {
        {"WriteInteger", [](TExIniFile& i) { i.WriteInteger("S", "k", 1); }, {"k=1"}},
        {"WriteFormPos", [&](TExIniFile& i) { i.WriteFormPos("S", "P", window); }, {"P.X=120"}},
        {"WriteFormSize",
         [&](TExIniFile& i) { i.WriteFormSize("S", "Z", window); },
         {"Z.XSize=846"}},
        {"WriteList", [](TExIniFile& i) { i.WriteList("S", "L", {"a"}); }, {"L.Count=1"}},
        {"WriteFont",
         [](TExIniFile& i) {
             i.WriteFont("S", "F", {"Arial", 9, 0, 0});
         },
         {"F.Name=Arial"}},
        {"WriteForm", [&](TExIniFile& i) { i.WriteForm("S", "W", window); }, {"W.Flags=0"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TExIniFile ini;
        ini.setBaseDir(bdNone);
        ini.setFileName(file);
        EXPECT_EQ(failureOf([&] { row.operation(ini); }), error);
        EXPECT_EQ(entries(ini), row.inMemory);
    }
    EXPECT_FALSE(QFileInfo::exists(file));
}

#if KABULEDGER_CHILD_PROCESSES
// As a user whom permission bits bind (the tests may run as root), a file that exists
// but cannot be read fails the assignment and leaves the old store in use.
TEST_F(ExIniFileTest, UnreadableFileKeepsTheOldStoreAndProperties) {
    writeBytes(path("good.ini"), "[S]\r\nk=good\r\n");
    writeBytes(path("bad.ini"), "[S]\r\nk=bad\r\n");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("config"));
    writeBytes(path("config/good.ini"), "[S]\r\nk=bad\r\n");
    // The temporary folder is made for its owner only. Both folders are opened to all here, so
    // that after the change of user the modes of the files alone decide what can be read.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("config")).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("good.ini")).constData(), 0644), 0);
    // No permission at all: the file can be found but not opened, which the component must report
    // and not treat as a missing file.
    ASSERT_EQ(::chmod(QFile::encodeName(path("bad.ini")).constData(), 0000), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("config/good.ini")).constData(), 0000), 0);

    const QString result = textio::test::runInChild([&] {
        if (!textio::test::dropRootPrivileges())
            return QStringLiteral("could not drop privileges");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
        if (!QDir::setCurrent(dir_.path()))
            return QStringLiteral("could not enter the folder");
        TExIniFile ini;
        ini.setBaseDir(bdNone);
        ini.setFileName("good.ini");
        ini.setAutoUpdate(false);
        ini.setCaseSensitive(true);
        // This value exists in memory only. Finding it again at the end shows that the failed
        // assignments neither replaced the store nor read good.ini anew.
        ini.WriteString("S", "k", "unsaved");
        QStringList outcome;
        // The new file is refused, so the name has to stay good.ini. The next line relies on that:
        // its error must name good.ini in the configuration folder and not bad.ini.
        outcome << failureOf([&] { ini.setFileName(path("bad.ini")); });
        outcome << failureOf([&] { ini.setBaseDir(bdAppData); });
        // A successful assignment would have turned case sensitivity off and dropped the unsaved
        // value, so these two tell most clearly that the failed ones changed nothing.
        outcome << ini.FileName() << QString::number(ini.BaseDir()) << ini.path()
                << QString::number(ini.CaseSensitive()) << ini.ReadString("S", "k", "none");
        // The action hands back a single text, so the outcomes are joined with line feeds and
        // compared with an expectation joined in the same way.
        return outcome.join(u'\n');
    });
    const QString denied = QStringLiteral(" は開けません。 アクセスが拒否されました。 ");
    EXPECT_EQ(result, QStringList({QStringLiteral("ファイル ") + path("bad.ini") + denied,
                                   QStringLiteral("ファイル ") + path("config/good.ini") + denied,
                                   "good.ini", QString::number(bdNone), "good.ini", "1", "unsaved"})
                          .join(u'\n'));
}
#endif

TEST_F(ExIniFileTest, FirstRunWritesTheSettingsFileInCodePage932) {
    TExIniFile ini;
    useFile(ini, "Kabuledger.ini");
    const BoundsWindow window({120, 80, 846, 559});
    // AutoUpdate is on by default, so each call here saves the file and no UpdateFile is needed
    // before the bytes are compared.
    ini.WriteFormPos("FORM", "POSITION", window);
    ini.WriteFormSize("FORM", "SIZE", window);
    const std::pair<QString, int> columns[] = {
        {QStringLiteral("銘柄No"), 4},       {QStringLiteral("銘柄"), 5},
        {QStringLiteral("保有株数"), 8},     {QStringLiteral("取得単価"), 10},
        {QStringLiteral("予想1株配当"), 35},
    };
    for (const auto& [key, value] : columns)
        ini.WriteInteger("SBI", key, value);

    // The keys are spelled out as bytes of code page 932, two for each Japanese character: 銘柄 is
    // 96 C1 95 BF. The literal is split around the "1" because a hex escape takes in every hex
    // digit that follows, and \x7a1 would be read as one number.
    const QByteArray expected =
        "[FORM]\r\n"
        "POSITION.X=120\r\n"
        "POSITION.Y=80\r\n"
        "SIZE.XSize=846\r\n"
        "SIZE.YSize=559\r\n"
        "\r\n"
        "[SBI]\r\n"
        "\x96\xc1\x95\xbfNo=4\r\n"
        "\x96\xc1\x95\xbf=5\r\n"
        "\x95\xdb\x97\x4c\x8a\x94\x90\x94=8\r\n"
        "\x8e\xe6\x93\xbe\x92\x50\x89\xbf=10\r\n"
        "\x97\x5c\x91\x7a"
        "1"
        "\x8a\x94\x94\x7a\x93\x96=35\r\n"
        "\r\n";
    EXPECT_EQ(readBytes(path("Kabuledger.ini")), expected);
}

}  // namespace
}  // namespace settings
