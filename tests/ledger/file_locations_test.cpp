/*
 * Checks where the table and settings files are placed, beside the executable or in the user's
 * folders, and when their folder is made. Most tests hand locateFiles a made-up UserEnvironment
 * and compare the paths and createsFolder flags it returns. One test sets the process's own
 * variables and reads them back through processEnvironment, and the last runs prepareFolder on
 * hand-written locations. Real folders under a temporary directory stand in for the program's
 * folder, because the choice depends on what may actually be written there. The permission test
 * prepares owners and modes as root and then asks for the locations in a child process that has
 * dropped its privileges.
 */
#include "ledger/file_locations.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

#include "tests/file_bytes.h"
#include "tests/not_granted_here.h"
#include "tests/textio/child_process.h"
#include "textio/file_error.h"

// Lets failing comparisons of strings print readably.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace ledger {
namespace {

// None of these folders is expected to exist. The permission test relies on that: it checks that
// /xdg is still absent after locateFiles has run.
const UserEnvironment kEnvironment{QStringLiteral("/xdg/data"), QStringLiteral("/xdg/config"),
                                   QStringLiteral("/home/u")};
// This and the next constant are derived from kEnvironment by hand, so the three have to change
// together.
const QString kUserTable = QStringLiteral("/xdg/data/kabuledger/Kabuledger.csv");
const QString kUserSettings = QStringLiteral("/xdg/config/kabuledger/Kabuledger.ini");

// chmod sets exactly these bits, whereas a mode given when a file is created would be cut by the
// umask.
bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Succeeds only for a privileged process when the file belongs to someone else, which is one
// reason the test using it is skipped without root.
bool giveToRoot(const QString& path) {
    return ::chown(QFile::encodeName(path).constData(), 0, 0) == 0;
}

// Where a location points, in words, for tables of expectations: "beside" for the
// program's folder, "user" for the user's folders (and its folder made on writing), or
// the path and flag when it is neither.
QString whereIs(const FileLocation& file, const QString& besidePath, const QString& userPath) {
    // The path and the flag must both fit. A right path with the wrong flag falls through to the
    // last line and shows up in the failure message as path and flag.
    if (file.path == besidePath && !file.createsFolder)
        return QStringLiteral("beside");
    if (file.path == userPath && file.createsFolder)
        return QStringLiteral("user");
    return file.path + (file.createsFolder ? QStringLiteral(" (creates folder)") : QString());
}

// Each test gets a temporary folder of its own, which is removed with its contents when the
// fixture is destroyed.
class FileLocationsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with an empty base
    // path.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

// ---------------------------------------------------------------------------------
// Where the program's folder is no place for the files (here: it does not exist), the
// environment decides; relative values count as unset.
TEST_F(FileLocationsTest, TheUserFoldersFollowTheXdgVariablesAndTheHomeFolder) {
    // The third row has relative values, which fall back to the home folder like empty ones. The
    // fourth must be cleaned of doubled slashes and "." parts. In the last, the two variables are
    // decided separately, and a home of "/" must give "/.local", not "//.local".
    const struct {
        UserEnvironment environment;
        QString table;
        QString settings;
    } cases[] = {
        {kEnvironment, kUserTable, kUserSettings},
        {{"", "", "/home/u"},
         "/home/u/.local/share/kabuledger/Kabuledger.csv",
         "/home/u/.config/kabuledger/Kabuledger.ini"},
        {{"data", "./config", "/home/u"},
         "/home/u/.local/share/kabuledger/Kabuledger.csv",
         "/home/u/.config/kabuledger/Kabuledger.ini"},
        {{"/xdg//data/", "/xdg/./config/", "/home/u/"}, kUserTable, kUserSettings},
        {{"", "/c", "/"},
         "/.local/share/kabuledger/Kabuledger.csv",
         "/c/kabuledger/Kabuledger.ini"},
    };
    for (const auto& c : cases) {
        const FileLocations files = locateFiles(path("missing"), c.environment);
        EXPECT_EQ(files.holdings.path, c.table) << c.environment.xdgDataHome.toStdString();
        EXPECT_TRUE(files.holdings.createsFolder);
        EXPECT_EQ(files.settings.path, c.settings) << c.environment.xdgConfigHome.toStdString();
        EXPECT_TRUE(files.settings.createsFolder);
    }
}

// File by file: beside the executable when the file there may be written or a new one
// may be made there; as a user whom permission bits bind (the tests may run as root).
TEST_F(FileLocationsTest, EachFileStaysBesideTheProgramWhereTheUserMayWriteIt) {
    if (::geteuid() != 0)
        SKIP_WHERE_NOT_GRANTED("needs root to give files to another user");
    enum class Owner { User, Root };
    // UsersFile and RootsFile are made with mode 0644, so only their owner may write them. Folder
    // is a directory bearing the file's own name, which can be neither written nor replaced as a
    // file.
    enum class Kind { None, UsersFile, RootsFile, Folder };
    // Two rows are easy to misread. Root's 0644 files in the 0777 folder stay beside the program
    // because a new file may be made there, though the user cannot write the old ones. Mode 0776
    // gives others read and write but no search permission, and without that nothing can be
    // created in the folder.
    const struct {
        const char* what;
        Owner folderOwner;
        mode_t folderMode;
        Kind table;
        Kind settings;
        const char* expected;  // table, settings
    } cases[] = {
        {"the user's own folder", Owner::User, 0755, Kind::None, Kind::None, "beside beside"},
        {"root's folder that anyone may write", Owner::Root, 0777, Kind::None, Kind::None,
         "beside beside"},
        {"root's folder holding root's files that anyone may write", Owner::Root, 0777,
         Kind::RootsFile, Kind::RootsFile, "beside beside"},
        {"root's folder, as under /usr", Owner::Root, 0755, Kind::None, Kind::None, "user user"},
        {"root's folder holding root's files", Owner::Root, 0755, Kind::RootsFile, Kind::RootsFile,
         "user user"},
        {"root's folder holding the user's own files", Owner::Root, 0755, Kind::UsersFile,
         Kind::UsersFile, "beside beside"},
        {"root's folder holding the user's own table only", Owner::Root, 0755, Kind::UsersFile,
         Kind::RootsFile, "beside user"},
        {"the user's own folder, made read-only", Owner::User, 0555, Kind::None, Kind::None,
         "user user"},
        {"the user's read-only folder holding the user's settings", Owner::User, 0555, Kind::None,
         Kind::UsersFile, "user beside"},
        {"root's folder holding folders of the files' names", Owner::Root, 0755, Kind::Folder,
         Kind::Folder, "user user"},
        {"root's folder that the user may not search", Owner::Root, 0776, Kind::None, Kind::None,
         "user user"},
    };
    // QTemporaryDir makes its folder accessible to its owner alone, so without this the
    // unprivileged child could not reach the program's folder in any case.
    ASSERT_TRUE(setMode(dir_.path(), 0755));
    for (const auto& c : cases) {
        const QString program = path(QString::fromLatin1(c.what).replace(u' ', u'_'));
        // mkpath rather than mkdir, as the slash in "as under /usr" makes that case's folder two
        // levels deep.
        ASSERT_TRUE(QDir().mkpath(program)) << c.what;
        const QString table = program + QStringLiteral("/Kabuledger.csv");
        const QString settings = program + QStringLiteral("/Kabuledger.ini");
        for (const auto& [file, kind] : {std::pair{table, c.table}, {settings, c.settings}}) {
            if (kind == Kind::Folder) {
                ASSERT_TRUE(QDir().mkpath(file)) << c.what;
            } else if (kind != Kind::None) {
                writeBytes(file, "old\n");
                ASSERT_TRUE(setMode(file, 0644)) << c.what;
                ASSERT_TRUE(kind == Kind::UsersFile ? textio::test::giveToUnprivilegedUser(file)
                                                    : giveToRoot(file))
                    << c.what;
            }
        }
        // The folder's owner and mode are set only after its contents are in place.
        ASSERT_TRUE(c.folderOwner == Owner::User ? textio::test::giveToUnprivilegedUser(program)
                                                 : giveToRoot(program))
            << c.what;
        ASSERT_TRUE(setMode(program, c.folderMode)) << c.what;
        // Privileges are dropped in the child alone, so the parent stays root and can prepare the
        // next case. The result comes back as one string, and a failure to drop privileges gives a
        // text that matches no expectation.
        const QString result = textio::test::runInChild([&] {
            if (!textio::test::dropRootPrivileges())
                return QStringLiteral("could not drop privileges");
            const FileLocations files = locateFiles(program, kEnvironment);
            return whereIs(files.holdings, table, kUserTable) + u' ' +
                   whereIs(files.settings, settings, kUserSettings);
        });
        EXPECT_EQ(result, QString::fromLatin1(c.expected)) << c.what;
        // Only looked: nothing was made or changed.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/xdg"))) << c.what;
        // Only these two kinds put a table with bytes in place that can be compared.
        if (c.table == Kind::RootsFile || c.table == Kind::UsersFile) {
            EXPECT_EQ(readBytes(table), "old\n") << c.what;
        }
        // Ordinary bits again, so that removing the temporary folder does not depend on root
        // passing over them.
        setMode(program, 0755);
    }
}

// "x/../bin" names a folder x that does not exist, so it has to be cleaned as text. The last two
// are relative and resolve against the current folder set here.
TEST_F(FileLocationsTest, ThePathsAreAbsoluteAndClean) {
    ASSERT_TRUE(QDir().mkpath(path("bin")));
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    for (const QString& program : {path("bin"), path("bin/"), path("x/../bin"),
                                   QStringLiteral("bin"), QStringLiteral("./bin/")}) {
        const FileLocations files = locateFiles(program, kEnvironment);
        EXPECT_EQ(files.holdings.path, path("bin/Kabuledger.csv")) << program.toStdString();
        EXPECT_EQ(files.settings.path, path("bin/Kabuledger.ini")) << program.toStdString();
    }
    // The current folder belongs to the whole process, so it is put back before the temporary
    // folder goes. The loop uses EXPECT, not ASSERT, so that a failure still reaches this line.
    QDir::setCurrent(oldCurrent);
}

// The process's own variables, with a home folder that is always an absolute path.
TEST_F(FileLocationsTest, TheProcessEnvironmentAlwaysHasAnAbsoluteHome) {
    // The password database gives the home folder expected whenever HOME is of no use.
    const passwd* self = ::getpwuid(::getuid());
    ASSERT_NE(self, nullptr);
    const QString databaseHome = QFile::decodeName(self->pw_dir);
    // qgetenv returns an empty value both for an empty and for an unset variable, so the two are
    // told apart first.
    const auto variable = [](const char* name) -> std::optional<QByteArray> {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    };
    // Serves both to set up each case and to put the old values back. A variable that was unset is
    // unset again, not left empty.
    const auto restore = [](const char* name, const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    };
    const std::optional<QByteArray> oldHome = variable("HOME");
    const std::optional<QByteArray> oldData = variable("XDG_DATA_HOME");
    const std::optional<QByteArray> oldConfig = variable("XDG_CONFIG_HOME");
    const struct {
        std::optional<QByteArray> home;
        QString expectedHome;
    } cases[] = {
        {QByteArray("/somewhere/else"), "/somewhere/else"},
        {QByteArray(""), databaseHome},
        {QByteArray("relative/home"), databaseHome},
        {std::nullopt, databaseHome},
    };
    for (const auto& c : cases) {
        restore("HOME", c.home);
        qputenv("XDG_DATA_HOME", "/d");
        qunsetenv("XDG_CONFIG_HOME");
        const UserEnvironment environment = processEnvironment();
        EXPECT_EQ(environment.home, c.expectedHome);
        EXPECT_EQ(environment.xdgDataHome, "/d");
        // An unset variable arrives as an empty string, which locateFiles treats as unset.
        EXPECT_EQ(environment.xdgConfigHome, "");
    }
    restore("HOME", oldHome);
    restore("XDG_DATA_HOME", oldData);
    restore("XDG_CONFIG_HOME", oldConfig);
}

// A folder of the user's is made on writing; one beside the program never is.
TEST_F(FileLocationsTest, PrepareFolderMakesOnlyTheUsersFolders) {
    // A regular file where a folder is needed makes the creation fail with ENOTDIR even for root,
    // whom permission bits would not stop.
    writeBytes(path("plain"), "a file\n");
    const struct {
        FileLocation file;
        QString failure;  // empty: none
        bool folderAfterwards;
    } cases[] = {
        {{path("user/kabuledger/Kabuledger.csv"), true}, "", true},
        {{path("beside/Kabuledger.csv"), false}, "", false},
        {{path("plain/kabuledger/Kabuledger.ini"), true},
         textio::cannotCreateError(path("plain/kabuledger/Kabuledger.ini"), ENOTDIR).message(),
         false},
    };
    for (const auto& c : cases) {
        QString failure;
        try {
            prepareFolder(c.file);
        } catch (const textio::UserError& error) {
            // Only a UserError is turned into text. An exception of another type leaves the loop
            // and fails the test.
            failure = error.message();
        }
        EXPECT_EQ(failure, c.failure) << c.file.path.toStdString();
        // The inner QFileInfo yields the folder part of the file's path, and the outer one looks
        // at that folder.
        EXPECT_EQ(QFileInfo(QFileInfo(c.file.path).path()).isDir(), c.folderAfterwards)
            << c.file.path.toStdString();
        // prepareFolder stops at the folder, so the file itself must be absent even where it
        // succeeded.
        EXPECT_FALSE(QFileInfo::exists(c.file.path)) << c.file.path.toStdString();
    }
}

}  // namespace
}  // namespace ledger
