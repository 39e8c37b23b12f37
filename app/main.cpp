/*
 * Prepares memory, translations and style before building the window, which is declared after app
 * so that it is destroyed first, as widgets must be.
 */
#include <QApplication>
#include <memory>

#include "app_style.h"
#include "ledger/qt_translations.h"
#include "main_window.h"
#include "textio/memory_reuse.h"

int main(int argc, char* argv[]) {
    textio::keepFreedMemoryForReuse();
    QApplication app(argc, argv);
    ledger::installQtTranslations(app);
    applyAppStyle(QStringLiteral("Glossy"));
    const std::unique_ptr<TForm1> form = createMainWindow();
    if (!form)
        return 1;
    form->show();
    return app.exec();
}
