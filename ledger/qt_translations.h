#pragma once

class QCoreApplication;

namespace ledger {

// Installs Qt's own Japanese translations (standard dialog buttons, context menus,
// the command line's option errors), in both programs, since every text of the interface is
// Japanese whatever the system locale. Missing translation files leave Qt's English texts in place.
void installQtTranslations(QCoreApplication& app);

}  // namespace ledger
