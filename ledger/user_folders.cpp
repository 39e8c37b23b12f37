/*
 * Derives the POSIX folders for the holdings and settings files in two stages: processEnvironment
 * reads the process and settles on a home, and userFolders builds paths from the values it is
 * given alone.
 */
#include "user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace ledger {

namespace {

const QString kUserSubfolder = QStringLiteral("kabuledger");

// XDG has a relative value ignored, as if unset.
QString baseFolder(const QString& variable, const QString& home, const QString& fallback) {
    // An empty value is not absolute either, so unset and relative take the same branch: home
    // /home/u gives /home/u/.local/share for the data folder.
    return QDir::isAbsolutePath(variable) ? variable : home + u'/' + fallback;
}

QString passwordDatabaseHome() {
    // getpwuid returns null when the user has no entry; its result lies in static storage, hence
    // the immediate copy into a QString.
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? QFile::decodeName(user->pw_dir) : QString();
}

}  // namespace

UserFolders userFolders(const UserEnvironment& environment) {
    return {
        baseFolder(environment.xdgDataHome, environment.home, QStringLiteral(".local/share")) +
            u'/' + kUserSubfolder,
        baseFolder(environment.xdgConfigHome, environment.home, QStringLiteral(".config")) + u'/' +
            kUserSubfolder,
    };
}

QString userFoldersText() {
    return QStringLiteral(
        "Kabuledger.csv は\n"
        "$XDG_DATA_HOME/kabuledger (既定 ~/.local/share/kabuledger)、Kabuledger.ini は\n"
        "$XDG_CONFIG_HOME/kabuledger (既定 ~/.config/kabuledger)");
}

UserEnvironment processEnvironment() {
    QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home))
        home = passwordDatabaseHome();
    // Also reached when the password database gave nothing; the root keeps home absolute for the
    // fallbacks built on it.
    if (!QDir::isAbsolutePath(home))
        home = QDir::rootPath();
    return {
        qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"), home, {}};
}

}  // namespace ledger
