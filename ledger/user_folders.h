#pragma once

#include <QString>

#include "file_locations.h"

// The folders of the user's own where each of the program's files lives when it cannot
// stay beside the executable: the part of locateFiles' rule that differs by system.
// user_folders.cpp holds the POSIX form (the XDG base directory rules),
// user_folders_windows.cpp the Windows one (the roaming application data).
namespace ledger {

struct UserFolders {
    QString holdings;  // the folder of Kabuledger.csv
    QString settings;  // the folder of Kabuledger.ini
};

// The two folders for environment, as locateFiles describes them; not yet clean.
UserFolders userFolders(const UserEnvironment& environment);

}  // namespace ledger
