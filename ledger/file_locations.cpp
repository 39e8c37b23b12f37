#include "file_locations.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "holdings/holdings_file.h"
#include "program_settings.h"
#include "textio/folder_creation.h"

namespace ledger {

namespace {

const QString kUserSubfolder = QStringLiteral("kabuledger");

bool mayAccess(const QString& path, int mode) {
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

// A file of that name in the program's folder is used in place when this process may
// write it; failing that, a new one may be created there when the folder allows it.
bool staysBesideProgram(const QString& programFolder, const QString& file) {
    return (QFileInfo(file).isFile() && mayAccess(file, W_OK)) ||
           (QFileInfo(programFolder).isDir() && mayAccess(programFolder, W_OK | X_OK));
}

// XDG has a relative value ignored, as if unset.
QString baseFolder(const QString& variable, const QString& home, const QString& fallback) {
    return QDir::isAbsolutePath(variable) ? variable : home + u'/' + fallback;
}

FileLocation locate(const QString& programFolder, const QString& userFolder, const QString& name) {
    const QString beside = QDir(programFolder).filePath(name);
    if (staysBesideProgram(programFolder, beside))
        return {beside, false};
    return {QDir::cleanPath(userFolder + u'/' + kUserSubfolder + u'/' + name), true};
}

QString passwordDatabaseHome() {
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? QFile::decodeName(user->pw_dir) : QString();
}

}  // namespace

UserEnvironment processEnvironment() {
    QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home))
        home = passwordDatabaseHome();
    if (!QDir::isAbsolutePath(home))
        home = QDir::rootPath();
    return {qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"), home};
}

FileLocations locateFiles(const QString& programFolder, const UserEnvironment& environment) {
    // What is looked at is what is returned: the clean absolute path.
    const QString folder = QDir::cleanPath(QDir(programFolder).absolutePath());
    const QString dataHome =
        baseFolder(environment.xdgDataHome, environment.home, QStringLiteral(".local/share"));
    const QString configHome =
        baseFolder(environment.xdgConfigHome, environment.home, QStringLiteral(".config"));
    return {locate(folder, dataHome, QString::fromUtf16(holdings::kHoldingsFileName)),
            locate(folder, configHome, QString::fromUtf16(kSettingsFileName))};
}

FileLocations locateFiles(const QString& programFolder) {
    return locateFiles(programFolder, processEnvironment());
}

void prepareFolder(const FileLocation& file) {
    if (file.createsFolder)
        textio::createFolderOf(file.path);
}

}  // namespace ledger
