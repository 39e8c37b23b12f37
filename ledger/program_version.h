#pragma once

#include <QString>

namespace ledger {

// The program's version, as the build gives it ("1.5"): the window's caption and
// kabuledger-cli --version show it.
inline QString programVersion() {
    return QStringLiteral(KABULEDGER_VERSION);
}

}  // namespace ledger
