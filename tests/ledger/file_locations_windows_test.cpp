// Where the two files live on Windows: beside the executable where the folder allows
// it, else in the roaming application data that the system names for the user.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ledger/file_locations.h"
#include "tests/file_bytes.h"
#include "tests/textio/failure_text.h"

namespace ledger {
namespace {

const UserEnvironment kEnvironment{
    {}, {}, QStringLiteral("C:/Users/u"), QStringLiteral("C:/Users/u/AppData/Roaming")};

class FileLocationsWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

// A folder that takes new files keeps both beside the executable, and is only looked
// at: the file that tried it is gone.
TEST_F(FileLocationsWindowsTest, AFolderThatTakesNewFilesKeepsThemBesideTheProgram) {
    const QString program = path(QStringLiteral("ポータブル"));
    ASSERT_TRUE(QDir().mkpath(program));
    for (const QString& folder : {program, program + u'/', program + QStringLiteral("/x/..")}) {
        const FileLocations files = locateFiles(folder, kEnvironment);
        EXPECT_EQ(files.holdings.path, program + QStringLiteral("/Kabuledger.csv"));
        EXPECT_FALSE(files.holdings.createsFolder);
        EXPECT_EQ(files.settings.path, program + QStringLiteral("/Kabuledger.ini"));
        EXPECT_FALSE(files.settings.createsFolder);
    }
    EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot),
              QStringList{});
}

// Where the program's folder takes no file (here: it is not there), both go to
// %APPDATA%\Kabuledger, made on the first write.
TEST_F(FileLocationsWindowsTest, ElseBothLiveInTheRoamingApplicationData) {
    const FileLocations files = locateFiles(path(QStringLiteral("missing")), kEnvironment);
    EXPECT_EQ(files.holdings.path,
              QStringLiteral("C:/Users/u/AppData/Roaming/Kabuledger/Kabuledger.csv"));
    EXPECT_TRUE(files.holdings.createsFolder);
    EXPECT_EQ(files.settings.path,
              QStringLiteral("C:/Users/u/AppData/Roaming/Kabuledger/Kabuledger.ini"));
    EXPECT_TRUE(files.settings.createsFolder);
}

// The system names the folders; they are absolute.
TEST_F(FileLocationsWindowsTest, TheProcessEnvironmentNamesTheUsersFolders) {
    const UserEnvironment environment = processEnvironment();
    EXPECT_TRUE(QDir::isAbsolutePath(environment.appData)) << environment.appData.toStdString();
    EXPECT_TRUE(QFileInfo(environment.appData).isDir()) << environment.appData.toStdString();
    EXPECT_TRUE(QDir::isAbsolutePath(environment.home)) << environment.home.toStdString();
    EXPECT_TRUE(environment.xdgDataHome.isEmpty());
}

// The folder of a file in the user's folders is made on writing, with the folders above.
TEST_F(FileLocationsWindowsTest, PrepareFolderMakesTheUsersFolder) {
    const QString file = path(QStringLiteral("Roaming/Kabuledger/Kabuledger.csv"));
    EXPECT_EQ(::test::failureOf([&] { prepareFolder({file, true}); }), "<no error>");
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Roaming/Kabuledger"))).isDir());
    EXPECT_EQ(::test::failureOf([&] {
                  prepareFolder({path("beside/Kabuledger.csv"), false});
              }),
              "<no error>");
    EXPECT_FALSE(QFileInfo::exists(path("beside")));
}

}  // namespace
}  // namespace ledger
