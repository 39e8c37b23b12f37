/*
 * Turns the native dialog off, leaving Qt's own.
 */
#include "file_dialogs.h"

#include <QFileDialog>

void chooseFileDialogKind(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
}
