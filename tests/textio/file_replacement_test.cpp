#include "textio/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>

#include "child_process.h"
#include "failure_text.h"
#include "tests/file_bytes.h"
#include "textio/file_error.h"

namespace textio {
namespace {

using ::test::failureOf;
using ::test::failureWithDetailOf;

// Shorter than the 64 bytes that a size limit lets a file grow to, and than a block.
const QByteArray kOld = "[S]\r\nk=old\r\n\r\n";
// Longer than both, so that it needs room that a full disk does not have.
const QByteArray kLong = QByteArray("[S]\r\nk=") + QByteArray(10000, 'v') + "\r\n\r\n";

// Reports failure by its result rather than by an assertion, so that it also serves inside a
// forked child, whose assertions the parent would not see.
bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The file's identity on its file system; 0 when there is no file.
ino_t inodeOf(const QString& path) {
    struct stat status {};
    // Writing in place keeps the inode number, while a new file renamed over the old path brings
    // its own; comparing numbers from before and after tells the two apart.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Hands bytes over in small pieces through one reused buffer, as the holdings encoder
// does, so that a piece is good only during the call.
ByteWriter inPieces(const QByteArray& bytes) {
    // The bytes are captured by value, so the writer stays usable after the argument is gone. For
    // kLong, 10011 bytes, the loop makes 1431 calls, the last with a single byte; for empty bytes
    // it makes none.
    return [bytes](const ByteSink& sink) {
        QByteArray buffer;
        for (qsizetype at = 0; at < bytes.size(); at += 7) {
            // Emptying with resize, unlike clear, keeps the storage for the next piece, which then
            // overwrites what a sink may still point at.
            buffer.resize(0);
            buffer.append(bytes.mid(at, 7));
            sink(buffer);
        }
    };
}

class FileReplacementTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path() const { return dir_.filePath(QStringLiteral("Kabuledger.ini")); }
    // Hidden files are listed too, so that a temporary file left behind shows up. The filler is
    // taken out because fillDisk makes it in one of its two ways and not in the other.
    QString filesInDir() const {
        QStringList files = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral("filler"));
        return files.join(u',');
    }

    QTemporaryDir dir_;
};

// ---------------------------------------------------------------------------------
TEST_F(FileReplacementTest,
       OnlyAFileTheUserMayWriteIsWrittenInPlaceAndOnlyWhereTheFolderTakesNoNewFile) {
    enum class Owner { NoFile, User, Root };
    const QString refused = cannotCreateError(path(), EACCES).message();
    // One message serves the three refused cases: whether the file is read-only, root's or
    // missing, the user is told that it cannot be created, with EACCES as the reason.
    const struct {
        const char* what;
        bool usersFolder;  // else root's, which the user may read but not add to
        Owner fileOwner;
        mode_t fileMode;
        QByteArray bytes;
        QString expected;  // failure|contents|which file|files in the folder
    } cases[] = {
        {"the user's own file, growing", false, Owner::User, 0644, kLong,
         "<no error>|new|same file|Kabuledger.ini"},
        {"the user's own file, shrinking", false, Owner::User, 0644, "[T]\r\n",
         "<no error>|new|same file|Kabuledger.ini"},
        {"the user's own file, emptied", false, Owner::User, 0644, "",
         "<no error>|new|same file|Kabuledger.ini"},
        {"the user's own file that they made read-only", false, Owner::User, 0444, kLong,
         refused + "|old|same file|Kabuledger.ini"},
        {"root's file that anyone may write", false, Owner::Root, 0666, kLong,
         "<no error>|new|same file|Kabuledger.ini"},
        {"root's file that only root may write", false, Owner::Root, 0644, kLong,
         refused + "|old|same file|Kabuledger.ini"},
        {"no file", false, Owner::NoFile, 0, kLong, refused + "|none|no file|"},
        {"the user's own file in the user's own folder", true, Owner::User, 0644, kLong,
         "<no error>|new|new file|Kabuledger.ini"},
    };
    for (const auto& c : cases) {
        // A file left by the case before would bring its owner, mode and inode along, so the
        // folder starts out empty.
        QFile::remove(path());
        // QTemporaryDir makes its folder for the owner alone; without search permission for
        // others, the child could not reach the file at all.
        ASSERT_TRUE(setMode(dir_.path(), 0755));
        // Giving the folder to root needs root: run as another user, the test ends here.
        ASSERT_EQ(::chown(QFile::encodeName(dir_.path()).constData(), 0, 0), 0) << c.what;
        if (c.usersFolder) {
            ASSERT_TRUE(textio::test::giveToUnprivilegedUser(dir_.path())) << c.what;
        }
        if (c.fileOwner != Owner::NoFile) {
            writeBytes(path(), kOld);
            ASSERT_TRUE(setMode(path(), c.fileMode)) << c.what;
            if (c.fileOwner == Owner::User) {
                ASSERT_TRUE(textio::test::giveToUnprivilegedUser(path())) << c.what;
            }
        }
        // Read after the setup and before the child starts; 0 stands for the case without a file.
        const ino_t before = inodeOf(path());
        // Dropping root cannot be undone, so it happens in the child; the parent stays root for
        // the next case's chown.
        const QString result = textio::test::runInChild([&] {
            if (!textio::test::dropRootPrivileges())
                return QStringLiteral("could not drop privileges");
            return failureOf(
                [&] { replaceFile(path(), inPieces(c.bytes), WriteFailure::WriteError); });
        });
        // The parent reads as root, so the modes under test do not hinder it.
        const QByteArray now = readBytes(path());
        // Existence is asked first, so that a missing file is not judged by its bytes. "changed"
        // catches a file that is neither whole old nor whole new, such as a half-written one.
        const QString contents = !QFile::exists(path()) ? "none"
                                 : now == c.bytes       ? "new"
                                 : now == kOld          ? "old"
                                                        : "changed";
        const QString which = before == 0                 ? "no file"
                              : inodeOf(path()) == before ? "same file"
                                                          : "new file";
        // One string shows the whole outcome when a case fails. The case without a file ends in a
        // bare "|", as the folder then holds no names.
        EXPECT_EQ(result + u'|' + contents + u'|' + which + u'|' + filesInDir(), c.expected)
            << c.what;
    }
}

QString modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0
               ? QString::number(status.st_mode & 07777, 8)
               : QStringLiteral("none");
}

// A replaced file keeps its permissions, a new one gets those of any new file; a link
// stays a link, and the file it names is the one replaced.
TEST_F(FileReplacementTest, TheNewFileTakesTheOldOnesPermissionsAndALinkIsFollowed) {
    const QString real = dir_.filePath(QStringLiteral("real.ini"));
    writeBytes(real, kOld);
    ASSERT_TRUE(setMode(real, 0640));
    ASSERT_TRUE(QFile::link(QStringLiteral("real.ini"), path()));
    replaceFile(path(), inPieces(kLong), WriteFailure::WriteError);
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(readBytes(real), kLong);
    EXPECT_EQ(modeOf(real), "640");

    const QString fresh = dir_.filePath(QStringLiteral("new.ini"));
    const mode_t mask = ::umask(022);
    replaceFile(fresh, inPieces(kOld), WriteFailure::WriteError);
    ::umask(mask);
    EXPECT_EQ(readBytes(fresh), kOld);
    EXPECT_EQ(modeOf(fresh), "644");
    EXPECT_EQ(filesInDir(), "Kabuledger.ini,new.ini,real.ini");

    // An empty path names no file: nothing is written anywhere.
    bool wrote = false;
    EXPECT_EQ(failureOf([&] {
                  replaceFile(
                      {}, [&](const ByteSink&) { wrote = true; }, WriteFailure::WriteError);
              }),
              cannotCreateError({}, 0).message());
    EXPECT_FALSE(wrote);
}

// A process killed while it writes the new file leaves the old file as it was, or no file
// where there was none, and nothing beside it: the new file has no name yet.
TEST_F(FileReplacementTest, AKillWhileTheNewFileIsWrittenLeavesNothingBesideTheOldOne) {
    for (const bool oldFile : {true, false}) {
        QFile::remove(path());
        if (oldFile)
            writeBytes(path(), kOld);
        int written[2];
        ASSERT_EQ(::pipe(written), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(written[0]);
            replaceFile(
                path(),
                [&](const ByteSink& sink) {
                    sink(kLong);
                    [[maybe_unused]] const ssize_t said = ::write(written[1], "w", 1);
                    ::pause();  // until killed
                },
                WriteFailure::WriteError);
            ::_exit(0);
        }
        ::close(written[1]);
        char c = 0;
        ASSERT_EQ(::read(written[0], &c, 1), 1);
        ::close(written[0]);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        EXPECT_EQ(readBytes(path()), oldFile ? kOld : QByteArray("<cannot read>"));
        EXPECT_EQ(filesInDir(), oldFile ? "Kabuledger.ini" : "");
    }
}

TEST_F(FileReplacementTest, InPlaceOnAFullDiskFailsBeforeAnyOldByteIsOverwritten) {
    const struct {
        textio::test::FullDisk how;
        WriteFailure reportAs;
    } cases[] = {
        {textio::test::FullDisk::SmallFileSystem, WriteFailure::WriteError},
        {textio::test::FullDisk::SmallFileSystem, WriteFailure::CannotCreate},
        {textio::test::FullDisk::FileSizeLimit, WriteFailure::WriteError},
        {textio::test::FullDisk::FileSizeLimit, WriteFailure::CannotCreate},
    };
    for (const auto& c : cases) {
        writeBytes(path(), kOld);
        const QString result = textio::test::runInChild([&] {
            const int reason = textio::test::fillDisk(dir_.path(), c.how);
            if (reason == 0)
                return QStringLiteral("the disk could not be filled");
            // The folder (the small file system's too) is root's, the file the user's.
            if (!setMode(dir_.path(), 0755) || !textio::test::giveToUnprivilegedUser(path()))
                return QStringLiteral("could not give the file to the user");
            if (!textio::test::dropRootPrivileges())
                return QStringLiteral("could not drop privileges");
            const QString failure =
                failureWithDetailOf([&] { replaceFile(path(), inPieces(kLong), c.reportAs); });
            return QString::number(reason) + u'\n' + failure + u'\n' +
                   (readBytes(path()) == kOld ? "old file whole" : "old file changed") + u'\n' +
                   filesInDir();
        });
        const int reason = result.section(u'\n', 0, 0).toInt();
        // The create message names the file itself; the write message in its detail.
        const QString error = c.reportAs == WriteFailure::CannotCreate
                                  ? cannotCreateError(path(), reason).message() + u'\n'
                                  : writeError(reason).message() + u'\n' + path();
        EXPECT_EQ(result, QString::number(reason) + u'\n' + error +
                              QStringLiteral("\nold file whole\nKabuledger.ini"));
        // Without the right to mount, the size limit stands in for the small disk.
        EXPECT_TRUE(reason == ENOSPC || reason == EFBIG) << reason;
    }
}

// A write that fails for want of room names the file by its full path in its detail,
// also when it was given by a path relative to the working folder; the old file stays.
TEST_F(FileReplacementTest, AWriteThatFailsNamesTheFileByItsFullPath) {
    for (const auto how :
         {textio::test::FullDisk::SmallFileSystem, textio::test::FullDisk::FileSizeLimit}) {
        writeBytes(path(), kOld);
        const QString result = textio::test::runInChild([&] {
            const int reason = textio::test::fillDisk(dir_.path(), how);
            if (reason == 0)
                return QStringLiteral("the disk could not be filled");
            if (!QDir::setCurrent(dir_.path()))
                return QStringLiteral("could not enter the folder");
            const QString failure = failureWithDetailOf([&] {
                replaceFile(QStringLiteral("Kabuledger.ini"), inPieces(kLong),
                            WriteFailure::WriteError);
            });
            return QString::number(reason) + u'\n' + failure;
        });
        const int reason = result.section(u'\n', 0, 0).toInt();
        EXPECT_TRUE(reason == ENOSPC || reason == EFBIG) << result.toStdString();
        EXPECT_EQ(result.section(u'\n', 1), writeError(reason).message() + u'\n' + path());
        EXPECT_EQ(readBytes(path()), kOld);
    }
}

}  // namespace
}  // namespace textio
