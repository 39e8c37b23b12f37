#include <QApplication>
#include <exception>
#include <memory>

#include "app_style.h"
#include "error_box.h"
#include "holdings/number_format.h"
#include "main_window.h"
#include "qt_translations.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    installQtTranslations(app);
    holdings::readNumberFormat(QLocale::system());
    applyAppStyle(QStringLiteral("Glossy"));
    std::unique_ptr<TForm1> form;
    try {
        form = std::make_unique<TForm1>();
    } catch (const std::exception& e) {
        showApplicationError(QString::fromUtf8(e.what()));
        return 1;
    }
    form->show();
    return app.exec();
}
