#pragma once

#include <QString>

#include "settings/ex_ini_file.h"

// The program's own settings file, "Kabuledger.ini".
namespace settings {

inline constexpr char16_t kProgramSettingsFileName[] = u"Kabuledger.ini";

// Points `ini` at the program's settings file and reads it: "Kabuledger.ini" in the
// executable's folder when `path` is empty, otherwise the file at `path`. Both ways give
// unquoted values, case-insensitive section and key names and a file that is rewritten
// after every change. An absent file gives empty settings. Throws textio::UserError
// CannotOpenError(path, errno) when the file exists but cannot be read.
void OpenProgramSettings(TExIniFile& ini, const QString& path = {});

}  // namespace settings
