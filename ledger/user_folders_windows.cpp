#include <shlobj.h>
#include <windows.h>

#include <QDir>

#include "user_folders.h"

namespace ledger {

namespace {

// The folder that the system names for the user by a CSIDL; empty where it names none.
QString shellFolder(int csidl) {
    wchar_t path[MAX_PATH + 1] = {};
    if (::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        return {};
    return QDir::fromNativeSeparators(QString::fromWCharArray(path));
}

}  // namespace

UserFolders userFolders(const UserEnvironment& environment) {
    const QString folder = environment.appData + QStringLiteral("/Kabuledger");
    return {folder, folder};
}

QString userFoldersText() {
    return QStringLiteral("Kabuledger.csv と Kabuledger.ini は\n%APPDATA%\\Kabuledger");
}

UserEnvironment processEnvironment() {
    QString home = shellFolder(CSIDL_PROFILE);
    if (home.isEmpty())
        home = QDir::homePath();
    // %APPDATA% as the user's session has it; the folder the system names where it is
    // unset or no absolute path.
    QString appData = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    if (!QDir::isAbsolutePath(appData))
        appData = shellFolder(CSIDL_APPDATA);
    return {{}, {}, home, appData};
}

}  // namespace ledger
