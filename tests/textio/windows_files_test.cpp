// The Windows forms of textio's file calls: wide file names, the replacement through a
// file beside the old one, the faults that Windows has (a read-only file, a missing
// folder, a file another program holds) and their reasons from the program's own table.
#include <gtest/gtest.h>
#include <windows.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "failure_text.h"
#include "tests/file_bytes.h"
#include "textio/file_error.h"
#include "textio/file_reading.h"
#include "textio/file_replacement.h"
#include "textio/folder_creation.h"
#include "textio/windows_support.h"

namespace textio {
namespace {

using ::test::failureOf;

const QByteArray kOld = "old\r\n";
const QByteArray kNew = "新しい内容,架空自動車\r\n";

void replaceWith(const QString& path, const QByteArray& bytes) {
    replaceFile(
        path, [&](const ByteSink& sink) { sink(bytes); }, WriteFailure::CannotCreate);
}

// Holds a file open as a program that shares it with nobody (as a spreadsheet holds
// the file it shows), until destroyed.
class HeldFile {
public:
    explicit HeldFile(const QString& path)
        : handle_(::CreateFileW(windowsPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

class WindowsFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // A path as the messages show it.
    static QString shown(const QString& path) { return QDir::toNativeSeparators(path); }
    QStringList entries(const QString& folder = {}) const {
        return QDir(folder.isEmpty() ? dir_.path() : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    QTemporaryDir dir_;
};

// A folder and a file named in Japanese are made, written, replaced and read back, and
// nothing is left beside the file.
TEST_F(WindowsFilesTest, JapaneseNamesAreWrittenReplacedAndRead) {
    const QString file = path(QStringLiteral("配当の記録/保有株/配当.csv"));
    EXPECT_EQ(failureOf([&] { createFolderOf(file); }), "<no error>");
    EXPECT_EQ(failureOf([&] { replaceWith(file, kOld); }), "<no error>");
    EXPECT_EQ(failureOf([&] { replaceWith(file, kNew); }), "<no error>");
    EXPECT_EQ(readWholeFile(file), kNew);
    QStringList lines;
    readTextLines(file, [&](qsizetype, QStringView line) { lines << line.toString(); });
    EXPECT_EQ(lines, QStringList{QStringLiteral("新しい内容,架空自動車")});
    EXPECT_EQ(entries(path(QStringLiteral("配当の記録/保有株"))),
              QStringList{QStringLiteral("配当.csv")});
    EXPECT_EQ(entries(), QStringList{QStringLiteral("配当の記録")});
}

// A file made read-only is refused before anything is written, and stays as it was.
TEST_F(WindowsFilesTest, AReadOnlyFileIsRefusedAndLeftAsItWas) {
    const QString file = path(QStringLiteral("Kabuledger.csv"));
    writeBytes(file, kOld);
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    bool wrote = false;
    EXPECT_EQ(failureOf([&] {
                  replaceFile(
                      file, [&](const ByteSink&) { wrote = true; }, WriteFailure::CannotCreate);
              }),
              QStringLiteral("ファイル \"") + shown(file) +
                  QStringLiteral("\" を作成できません。アクセスが拒否されました。"));
    EXPECT_FALSE(wrote);
    EXPECT_EQ(readBytes(file), kOld);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Kabuledger.csv")});
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A folder on the way that is not there: nothing is made, for reading or writing.
TEST_F(WindowsFilesTest, AMissingFolderGivesThePathThatWasNotFound) {
    const QString file = path(QStringLiteral("無い/Kabuledger.csv"));
    EXPECT_EQ(failureOf([&] { replaceWith(file, kNew); }),
              QStringLiteral("ファイル \"") + shown(file) +
                  QStringLiteral("\" を作成できません。指定されたパスが見つかりません。"));
    EXPECT_EQ(failureOf([&] { readWholeFile(file); }),
              QStringLiteral("ファイル ") + shown(file) +
                  QStringLiteral(" は開けません。 指定されたパスが見つかりません。 "));
    const QString missing = path(QStringLiteral("無い.csv"));
    EXPECT_EQ(failureOf([&] { readWholeFile(missing); }),
              QStringLiteral("ファイル ") + shown(missing) +
                  QStringLiteral(" は開けません。 指定されたファイルが見つかりません。 "));
    EXPECT_EQ(entries(), QStringList{});
}

// A file that another program holds without sharing it can be neither read nor
// replaced; the old file stays whole and nothing is left beside it.
TEST_F(WindowsFilesTest, AFileAnotherProgramHoldsIsLeftWhole) {
    const QString file = path(QStringLiteral("保有株.csv"));
    writeBytes(file, kOld);
    const QString busy =
        QStringLiteral("プロセスはファイルにアクセスできません。別のプロセスが使用中です。");
    {
        const HeldFile held(file);
        ASSERT_TRUE(held.held());
        EXPECT_EQ(failureOf([&] { readWholeFile(file); }),
                  QStringLiteral("ファイル ") + shown(file) + QStringLiteral(" は開けません。 ") +
                      busy + u' ');
        EXPECT_EQ(failureOf([&] { replaceWith(file, kNew); }),
                  QStringLiteral("ファイル \"") + shown(file) +
                      QStringLiteral("\" を作成できません。") + busy);
    }
    EXPECT_EQ(readBytes(file), kOld);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("保有株.csv")});
}

// A file stands where a folder must be made.
TEST_F(WindowsFilesTest, AFileInTheWayOfAFolderIsNamed) {
    writeBytes(path(QStringLiteral("plain")), kOld);
    const QString file = path(QStringLiteral("plain/kabuledger/Kabuledger.ini"));
    EXPECT_EQ(failureOf([&] { createFolderOf(file); }), cannotCreateError(file, ENOTDIR).message());
    EXPECT_EQ(readBytes(path(QStringLiteral("plain"))), kOld);
}

// Windows' codes give the reasons of the program's own table, whatever language
// Windows speaks.
TEST(WindowsErrorTest, WindowsCodesGiveTheReasonsOfTheTable) {
    const struct {
        DWORD code;
        const char* reason;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, "指定されたファイルが見つかりません。"},
        {ERROR_PATH_NOT_FOUND, "指定されたパスが見つかりません。"},
        {ERROR_ACCESS_DENIED, "アクセスが拒否されました。"},
        {ERROR_WRITE_PROTECT, "メディアは書き込み禁止になっています。"},
        {ERROR_DISK_FULL, "ディスクに十分な空き領域がありません。"},
        {ERROR_HANDLE_DISK_FULL, "ディスクに十分な空き領域がありません。"},
        {1295, "ディスク クォータを超えています。"},  // ERROR_DISK_QUOTA_EXCEEDED
        {ERROR_SHARING_VIOLATION,
         "プロセスはファイルにアクセスできません。別のプロセスが使用中です。"},
        {ERROR_FILENAME_EXCED_RANGE, "ファイル名または拡張子が長すぎます。"},
        {ERROR_INVALID_NAME, "パラメーターが間違っています。"},
        {ERROR_NOT_SAME_DEVICE, "別のディスク ドライブにファイルを移動できません。"},
        {ERROR_CRC, "I/O デバイス エラーが発生しました。"},
        {ERROR_SUCCESS, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(systemErrorText(errnoOfWindowsError(c.code)), QString::fromUtf8(c.reason))
            << c.code;
}

}  // namespace
}  // namespace textio
