#include <QApplication>
#include <memory>

#include "app_style.h"
#include "holdings/number_format.h"
#include "main_window.h"
#include "qt_translations.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    installQtTranslations(app);
    holdings::readNumberFormat(QLocale::system());
    applyAppStyle(QStringLiteral("Glossy"));
    const std::unique_ptr<TForm1> form = createMainWindow();
    if (!form)
        return 1;
    form->show();
    return app.exec();
}
