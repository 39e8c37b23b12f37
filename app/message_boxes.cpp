#include "message_boxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>

namespace {

void showCriticalBox(const QString& title, const QString& text, QWidget* parent,
                     const QString& detail = {}) {
    PlainMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.setDetailedText(detail);
    box.exec();
}

}  // namespace

// --- The error box ---------------------------------------------------------------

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

// --- The operations' own boxes ----------------------------------------------------

void showCalculationMessage(const QString& text) {
    // Without a parent the box is centred on the screen; exec() makes it modal.
    PlainMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok);
    box.exec();
}

bool confirmRowDeletion() {
    // Without a parent the box is centred on the screen, not on the window; exec()
    // still makes it application modal.
    PlainMessageBox box(QMessageBox::Question, QStringLiteral("確認"),
                        QStringLiteral("選択行を削除しますか？"));
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == ok;
}

// --- The question before the window closes with changes that are not saved --------

SaveAnswer askToSaveChanges() {
    // Without a parent the box is centred on the screen, as the program's other boxes
    // are; exec() still makes it application modal.
    PlainMessageBox box(QMessageBox::Question, applicationTitle(),
                        QStringLiteral("変更を保存しますか？"),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            return SaveAnswer::Save;
        case QMessageBox::Discard:
            return SaveAnswer::Discard;
        default:
            return SaveAnswer::Cancel;
    }
}
