#pragma once

#include <QMessageBox>
#include <QScreen>
#include <QString>
#include <exception>

#include "textio/user_error.h"

class QWidget;

// The modal boxes the window shows: the error box with the application title it
// carries, the failure that stops the program before its window exists, the
// calculation's message, the question before rows are deleted and the one before the
// window closes with changes. They share one file because they lean on each other:
// the error box shows a calculation's failure as the calculation's message, which
// takes the error box's application title. Every box shows its text as given
// (PlainMessageBox); so does the style's own box (app_style.h).

// A message box that shows its text exactly as given. Qt's own guesses whether a text
// is rich text, so a path or a cell such as "a<b>c" would lose its "<b>" to bold type;
// every box of the program shows paths, cells and messages, never markup.
class PlainMessageBox : public QMessageBox {
public:
    PlainMessageBox(Icon icon, const QString& title, const QString& text,
                    StandardButtons buttons = NoButton, QWidget* parent = nullptr)
        : QMessageBox(icon, title, text, buttons, parent) {
        setTextFormat(Qt::PlainText);
    }

protected:
    // A box without a parent stands in the middle of its screen, frame included: Qt
    // centres it before Windows has told the size of the frame, which is known here.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (parentWidget() || !screen())
            return;
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->availableGeometry().center());
        move(frame.topLeft());
    }
};

// --- The error box ---------------------------------------------------------------

// The application title for an executable file name (without folder): the name up
// to its first ".", with every letter after the first in lower case; the first
// character is kept as it is.
QString applicationTitleFor(const QString& executableFileName);

// applicationTitleFor() of the running executable's file name.
QString applicationTitle();

// The text the error box shows for a message: textio::shownMessageText(), the same
// text the command-line program prints.
QString errorBoxText(const QString& message);

// Shows the error box modally: the application title as caption, the critical icon,
// one OK button and errorBoxText(message); a non-empty detail (such as the line of a
// file that failed) goes into the box's details. Returns when the user has closed it.
void showErrorBox(const QString& message, QWidget* parent = nullptr, const QString& detail = {});

// Shows a failure that stops the program before its window exists: caption
// "アプリケーションエラー", the critical icon, one OK button and the message; a
// non-empty detail (the file at fault) goes into the box's details.
void showApplicationError(const QString& message, const QString& detail = {});

// Shows the error as its kind wants: in the error box (message and detail), or as the
// operation's own message (showCalculationMessage).
void showUserError(const textio::UserError& error, QWidget* parent = nullptr);

// Runs body() and shows any std::exception that escapes it in the error box (its
// what() is read as UTF-8), so that no exception reaches Qt's event loop, which
// cannot carry one. Returns normally in every case.
template <typename Body>
void runGuarded(QWidget* parent, Body&& body) {
    try {
        body();
    } catch (const textio::UserError& e) {
        showUserError(e, parent);
    } catch (const std::exception& e) {
        showErrorBox(QString::fromUtf8(e.what()), parent);
    }
}

// --- The operations' own boxes ----------------------------------------------------

// Shows the calculation's failure message modally, centred on the screen: the
// application title as caption, no icon, one OK button.
void showCalculationMessage(const QString& text);

// Asks, in a modal box centred on the screen and titled "確認", whether the selected
// rows are to be deleted: "選択行を削除しますか？" with the buttons "OK" (the default,
// answers Enter) and "キャンセル" (also answers Escape and closing the box).
// Returns true only when the user chose "OK".
bool confirmRowDeletion();

// --- The question before the window closes with changes that are not saved --------

enum class SaveAnswer { Save, Discard, Cancel };

// Asks "変更を保存しますか？" in a box with the application title as caption, the
// question icon and Qt's own Save, Discard and Cancel buttons (in Japanese once Qt's
// translations are installed). Save is the default button; Escape and closing the box
// answer Cancel. Returns when the user has answered.
SaveAnswer askToSaveChanges();
