#include "file_locations.h"

#include <QDir>
#include <QFileInfo>

#include "holdings/holdings_file.h"
#include "program_settings.h"
#include "textio/file_access.h"
#include "textio/folder_creation.h"
#include "user_folders.h"

namespace ledger {

namespace {

// A file of that name in the program's folder is used in place when this process may
// write it; failing that, a new one may be created there when the folder allows it.
bool staysBesideProgram(const QString& programFolder, const QString& file) {
    return textio::mayWriteExistingFile(file) || textio::mayCreateFilesIn(programFolder);
}

FileLocation locate(const QString& programFolder, const QString& userFolder, const QString& name) {
    const QString beside = QDir(programFolder).filePath(name);
    if (staysBesideProgram(programFolder, beside))
        return {beside, false};
    return {QDir::cleanPath(userFolder + u'/' + name), true};
}

}  // namespace

FileLocations locateFiles(const QString& programFolder, const UserEnvironment& environment) {
    // What is looked at is what is returned: the clean absolute path.
    const QString folder = QDir::cleanPath(QDir(programFolder).absolutePath());
    const UserFolders user = userFolders(environment);
    return {locate(folder, user.holdings, QString::fromUtf16(holdings::kHoldingsFileName)),
            locate(folder, user.settings, QString::fromUtf16(kSettingsFileName))};
}

FileLocations locateFiles(const QString& programFolder) {
    return locateFiles(programFolder, processEnvironment());
}

void prepareFolder(const FileLocation& file) {
    if (file.createsFolder)
        textio::createFolderOf(file.path);
}

}  // namespace ledger
