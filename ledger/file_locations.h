#pragma once

#include <QString>
#include <utility>

// Where the program keeps its two files, the holdings file "Kabuledger.csv" and the
// settings file "Kabuledger.ini": the one rule that the window and kabuledger-cli follow.
namespace ledger {

// What the rule reads from the environment; processEnvironment() gives this process's.
struct UserEnvironment {
    QString xdgDataHome;    // $XDG_DATA_HOME, empty when unset
    QString xdgConfigHome;  // $XDG_CONFIG_HOME, empty when unset
    QString home;           // the user's home folder, an absolute path
    QString appData{};      // Windows: the user's roaming application data (%APPDATA%)
};

// This process's environment. On POSIX systems $XDG_DATA_HOME, $XDG_CONFIG_HOME and
// $HOME; where $HOME is no absolute path, the home folder that the password database
// gives the user running the process, else "/". On Windows the folders that the system
// names for the user (the profile, and %APPDATA% where it is an absolute path, else
// CSIDL_APPDATA), with "/" between folders. Never throws (a folder the system cannot
// name is empty).
UserEnvironment processEnvironment();

// One of the program's files.
struct FileLocation {
    FileLocation() = default;
    // A file by its path alone, as a user names one: its folder is not made. Implicit,
    // so that a path stands wherever a location is asked for.
    FileLocation(QString path) : path(std::move(path)) {}
    FileLocation(QString path, bool createsFolder)
        : path(std::move(path)), createsFolder(createsFolder) {}

    QString path;  // its full path
    // Whether the file's folder is made before the file is written (prepareFolder): true
    // in the user's folders, which need not exist before the first write; false beside
    // the executable and for a file the user names, where a missing folder fails the
    // write.
    bool createsFolder = false;
};

struct FileLocations {
    FileLocation holdings;  // "Kabuledger.csv"
    FileLocation settings;  // "Kabuledger.ini"
};

// The rule, file by file, for the program whose executable is in `programFolder`:
// - beside the executable (in programFolder) when a file of that name is there (a link
//   followed) that this process may write, or when this process may create files in
//   programFolder (it is a folder that this process may write and search): the build
//   folder, a portable copy, an install under the home folder;
// - otherwise in the user's folders (a system install under /usr or Program Files, a
//   copy on a read-only medium), with createsFolder set. On POSIX systems as the XDG
//   base directory rules place them:
//     Kabuledger.csv in DATA/kabuledger/, DATA being environment.xdgDataHome when it is
//       an absolute path, else HOME/.local/share;
//     Kabuledger.ini in CONFIG/kabuledger/, CONFIG being environment.xdgConfigHome when
//       it is an absolute path, else HOME/.config;
//   on Windows both in environment.appData/Kabuledger/.
// Permissions are those of this process (its real user and groups; on Windows, as the
// system grants them to it: see textio::mayCreateFilesIn). The paths are absolute and
// clean. Only looks: nothing is created or changed. Never throws.
FileLocations locateFiles(const QString& programFolder, const UserEnvironment& environment);

// Where the user's folders are, in words, for kabuledger-cli --help: on POSIX systems
// the XDG folders of each file with their defaults, on Windows %APPDATA%\Kabuledger.
QString userFoldersText();

// locateFiles with processEnvironment().
FileLocations locateFiles(const QString& programFolder);

// To call before writing `file`: when file.createsFolder, makes its folder, with every
// missing folder above it, mode 0700 (textio::createFolderOf); otherwise nothing.
// Throws textio::UserError cannotCreateError(file.path, errno) when a folder cannot be
// made.
void prepareFolder(const FileLocation& file);

}  // namespace ledger
