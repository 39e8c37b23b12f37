/*
 * Asks Windows for the executable's path and the settings folders, and returns them with forward
 * slashes.
 */
#include <shlobj.h>
#include <windows.h>

#include <QCoreApplication>
#include <QDir>

#include "base_folders.h"
#include "textio/user_error.h"

namespace settings {

namespace {

// MAX_PATH and its terminating zero.
constexpr UINT kPathBuffer = MAX_PATH + 1;

// Reads up to the terminating zero, so the callers zero their buffers first.
QString folderText(const wchar_t* text) {
    return QDir::fromNativeSeparators(QString::fromWCharArray(text));
}

}  // namespace

QString executablePath() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Room for paths far longer than MAX_PATH.
    wchar_t path[32768] = {};
    // The null handle means this process's executable; a failure gives length 0 and so an empty
    // path.
    const DWORD length = ::GetModuleFileNameW(nullptr, path, 32768);
    return QDir::fromNativeSeparators(
        QString::fromWCharArray(path, static_cast<qsizetype>(length)));
}

QString GetWindowsDir() {
    wchar_t folder[kPathBuffer] = {};
    ::GetWindowsDirectoryW(folder, kPathBuffer);
    return folderText(folder);
}

QString GetSpecialFolder() {
    PIDLIST_ABSOLUTE list = nullptr;
    wchar_t folder[kPathBuffer] = {};
    // The path is asked for only once a list was obtained; that list belongs to this function and
    // is freed before the throw.
    const bool found = SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_APPDATA, &list)) &&
                       ::SHGetPathFromIDListW(list, folder);
    ::CoTaskMemFree(list);
    if (!found)
        throw textio::UserError(
            QStringLiteral("アプリケーション データ フォルダーが見つかりません。"));
    return folderText(folder);
}

}  // namespace settings
