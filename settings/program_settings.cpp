#include "program_settings.h"

namespace settings {

void OpenProgramSettings(TExIniFile& ini, const QString& path) {
    // The properties go in the order a stored window description assigns them.
    if (path.isEmpty()) {
        ini.setBaseDir(bdApplication);
        ini.setFileName(QString::fromUtf16(kProgramSettingsFileName));
    } else {
        ini.setBaseDir(bdNone);
        ini.setFileName(path);
    }
    ini.setFence(fcNone);
    ini.setCaseSensitive(false);
    ini.setAutoUpdate(true);
}

}  // namespace settings
