#include "message_boxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "calc_message.h"
#include "plain_message_box.h"

namespace {

void showCriticalBox(const QString& title, const QString& text, QWidget* parent,
                     const QString& detail = {}) {
    PlainMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.setDetailedText(detail);
    box.exec();
}

}  // namespace

QString applicationTitleFor(const QString& executableFileName) {
    const QString stem = executableFileName.section(QLatin1Char('.'), 0, 0);
    if (stem.isEmpty())
        return stem;
    // A first character outside the BMP takes two code units and must stay whole.
    const qsizetype firstLength = stem.at(0).isHighSurrogate() && stem.size() > 1 ? 2 : 1;
    return stem.left(firstLength) + stem.mid(firstLength).toLower();
}

QString applicationTitle() {
    return applicationTitleFor(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

QString errorBoxText(const QString& message) {
    return textio::shownMessageText(message);
}

void showErrorBox(const QString& message, QWidget* parent, const QString& detail) {
    showCriticalBox(applicationTitle(), errorBoxText(message), parent, detail);
}

void showUserError(const textio::UserError& error, QWidget* parent) {
    if (error.shown() == textio::UserError::Shown::AsMessage)
        showCalculationMessage(error.message());
    else
        showErrorBox(error.message(), parent, error.detail());
}

void showApplicationError(const QString& message, const QString& detail) {
    showCriticalBox(QStringLiteral("アプリケーションエラー"), message, nullptr, detail);
}
