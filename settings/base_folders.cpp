/*
 * Finds the running executable and the settings folders through Qt, falling back on the kernel's
 * link while no application object exists.
 */
#include "base_folders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include "ex_ini_file.h"
#include "textio/user_error.h"

namespace settings {

namespace {

// A symbolic link to the running executable; canonicalFilePath follows it to the real file.
const QString kExecutableLink = QStringLiteral("/proc/self/exe");

}  // namespace

QString executablePath() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Before (or without) an application object Qt cannot tell; the kernel can.
    return QFileInfo(kExecutableLink).canonicalFilePath();
}

QString GetWindowsDir() {
    return QString::fromLatin1(kWindowsDirStandIn);
}

QString GetSpecialFolder() {
    // The generic location has no application name appended.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        throw textio::UserError(
            QStringLiteral("アプリケーション データ フォルダーが見つかりません。"));
    return folder;
}

}  // namespace settings
