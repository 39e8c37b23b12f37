/*
 * Checks how createFolderOf makes the folders on the way to a file, judged by what is on disk
 * afterwards and by the message of the error it throws. Each test works in a temporary folder of
 * its own and under a fixed umask, so that the modes read back do not depend on who runs the
 * tests. Where permission bits have to bind, the call runs in a child process that gives up root's
 * rights and hands its findings back as one string, and the parent then looks at the folders.
 */
#include "textio/folder_creation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

#include "child_process.h"
#include "failure_text.h"
#include "tests/file_bytes.h"
#include "textio/file_error.h"

namespace textio {
namespace {

using ::test::failureOf;

#if KABULEDGER_CHILD_PROCESSES
bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The permission bits of the folder or file at path, in octal; "none" when missing.
QString modeOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("none");
    // The mask drops the file type, so a folder whose st_mode is 040700 gives "700".
    return QString::number(status.st_mode & 07777, 8);
}
#endif

class FolderCreationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // New folders get 0700 less the umask; this one lets the bits through.
        oldMask_ = ::umask(022);
    }
    // The umask belongs to the whole process, so tests that run later would otherwise inherit 022.
    void TearDown() override { ::umask(oldMask_); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    mode_t oldMask_ = 0;
};

#if KABULEDGER_CHILD_PROCESSES
// ---------------------------------------------------------------------------------
TEST_F(FolderCreationTest, MissingFoldersAreMadeForTheOwnerOnlyAndExistingOnesLeftAlone) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("open")));
    // Set outright rather than left to the umask. As 0755 differs from the 0700 of a new folder, a
    // change to a folder that should be kept would show.
    ASSERT_TRUE(setMode(path("open"), 0755));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("real")));
    ASSERT_TRUE(QFile::link(path("real"), path("link")));
    // In the last case the path comes down to e/Kabuledger.csv before anything is made, so d must
    // not appear.
    const struct {
        const char* file;    // under the temporary folder
        const char* folder;  // the folder that must be there afterwards
        const char* modes;   // of the folders from the first one made (or kept) down
        QStringList chain;
    } cases[] = {
        {"a/b/c/Kabuledger.csv", "a/b/c", "700 700 700", {"a", "a/b", "a/b/c"}},
        {"open/Kabuledger.csv", "open", "755", {"open"}},
        {"open/kabuledger/Kabuledger.ini",
         "open/kabuledger",
         "755 700",
         {"open", "open/kabuledger"}},
        {"link/kabuledger/Kabuledger.csv", "real/kabuledger", "700", {"real/kabuledger"}},
        {"d/../e/./Kabuledger.csv", "e", "700", {"e"}},
    };
    for (const auto& c : cases) {
        const QString file = path(QString::fromLatin1(c.file));
        EXPECT_EQ(failureOf([&] { createFolderOf(file); }), "<no error>") << c.file;
        EXPECT_TRUE(QFileInfo(path(QString::fromLatin1(c.folder))).isDir()) << c.file;
        QStringList modes;
        for (const QString& folder : c.chain)
            modes << modeOf(path(folder));
        EXPECT_EQ(modes.join(u' '), QString::fromLatin1(c.modes)) << c.file;
        // Nothing but folders: the file itself is the writer's.
        EXPECT_FALSE(QFile::exists(file)) << c.file;
    }
    EXPECT_FALSE(QFileInfo::exists(path("d"))) << "a folder that the clean path leaves out";
}
#endif

TEST_F(FolderCreationTest, AFolderThatCannotBeMadeGivesTheCreateErrorNamingTheFile) {
    // A plain file stands where a folder is needed: as the parent itself in the first case, one
    // level further up in the second.
    writeBytes(path("plain"), "a file\n");
    const struct {
        const char* file;
        int reason;
    } cases[] = {
        {"plain/Kabuledger.csv", ENOTDIR},
        {"plain/kabuledger/Kabuledger.csv", ENOTDIR},
    };
    for (const auto& c : cases) {
        const QString file = path(QString::fromLatin1(c.file));
        EXPECT_EQ(failureOf([&] { createFolderOf(file); }),
                  cannotCreateError(file, c.reason).message())
            << c.file;
    }
    EXPECT_EQ(readBytes(path("plain")), "a file\n");
}

#if KABULEDGER_CHILD_PROCESSES
// As a user whom permission bits bind (the tests may run as root).
TEST_F(FolderCreationTest, AFolderThatTakesNoNewFolderGivesTheCreateErrorNamingTheFile) {
    // A temporary folder starts out open to its owner only, and the unprivileged user has to pass
    // through it to reach locked.
    ASSERT_TRUE(setMode(dir_.path(), 0755));
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("locked/inside")));
    // Has to follow mkpath, which needs write permission here to add inside. 0555 still lets the
    // user pass through.
    ASSERT_TRUE(setMode(path("locked"), 0555));
    ASSERT_TRUE(setMode(path("locked/inside"), 0777));
    const QString refused = path("locked/kabuledger/Kabuledger.csv");
    const QString passed = path("locked/inside/kabuledger/Kabuledger.csv");
    const QString result = textio::test::runInChild([&] {
        if (!textio::test::dropRootPrivileges())
            return QStringLiteral("could not drop privileges");
        return failureOf([&] { createFolderOf(refused); }) + u'\n' +
               failureOf([&] { createFolderOf(passed); });
    });
    EXPECT_EQ(result, cannotCreateError(refused, EACCES).message() + u'\n' + "<no error>");
    EXPECT_FALSE(QFileInfo::exists(path("locked/kabuledger")));
    EXPECT_TRUE(QFileInfo(path("locked/inside/kabuledger")).isDir());
    // Removing inside needs write permission on locked; without it, a user other than root could
    // not clear the temporary folder away.
    setMode(path("locked"), 0755);
}
#endif

}  // namespace
}  // namespace textio
