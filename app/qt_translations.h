#pragma once

class QCoreApplication;

// Installs Qt's own Japanese translations (standard dialog buttons, context menus),
// since every text of the interface is Japanese whatever the system locale. Missing
// translation files leave Qt's English texts in place.
void installQtTranslations(QCoreApplication& app);
