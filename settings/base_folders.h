#pragma once

#include <QString>

// The folders in which the settings component places a bare file name (TBaseDir), as
// this system names them: base_folders.cpp holds the POSIX form, with stand-ins for the
// Windows folder and the application data, base_folders_windows.cpp Windows' own.
namespace settings {

// The full path of this process's executable.
QString executablePath();

// The Windows folder (GetWindowsDirectoryW); kWindowsDirStandIn elsewhere.
QString GetWindowsDir();

// The user's roaming application data (CSIDL_APPDATA); elsewhere the user's
// configuration folder. Throws textio::UserError "アプリケーション データ
// フォルダーが見つかりません。" when the system names none.
QString GetSpecialFolder();

}  // namespace settings
