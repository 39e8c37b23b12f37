/*
 * Lets one application-wide attribute, read at each call, choose between the two dialogs.
 */
#include <QCoreApplication>
#include <QFileDialog>

#include "file_dialogs.h"

void chooseFileDialogKind(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog,
                     QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
}
