/*
 * Opens the named sheet among the compiled-in resources and sets it on the whole application,
 * which keeps its old look when the open fails.
 */
#include "app_style.h"

#include <QApplication>
#include <QFile>

#include "app_resources.h"
#include "message_boxes.h"

QString appStylePath(const QString& name) {
    return QStringLiteral(":/styles/%1.qss").arg(name);
}

bool applyAppStyle(const QString& name) {
    // The open below finds the sheet only once the resources are registered.
    ensureAppResources();
    QFile file(appStylePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        PlainMessageBox box(QMessageBox::Critical, applicationTitle(),
                            QStringLiteral("スタイル '%1' が見つかりません").arg(name),
                            QMessageBox::Close);
        box.exec();
        return false;
    }
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}
