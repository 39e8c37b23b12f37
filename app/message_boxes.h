#pragma once

#include <QString>
#include <exception>

#include "textio/user_error.h"

class QWidget;

// The box in which an error that escaped an event handler is shown, and the
// application title it carries.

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
