/*
 * Ties a dialog's finished signal to hiding its line edits' completion popups; the edits are
 * looked up at that moment, so ones added later count too.
 */
#include "completer_popups.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QLineEdit>

void closeCompleterPopupsWhenFinished(QDialog& dialog) {
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&dialog] {
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
            // An inline completer has no popup.
            QAbstractItemView* popup = edit->completer() ? edit->completer()->popup() : nullptr;
            if (popup && popup->isVisible())
                popup->hide();
        }
    });
}
