#pragma once

class QFileDialog;

// Which file dialog the user sees: on Linux Qt's own, which behaves the same on every
// desktop; on Windows the system's, as every Windows program shows it, unless the
// application has Qt::AA_DontUseNativeDialogs (the tests set it, and answer Qt's
// dialog through their hooks). file_dialogs.cpp holds the Linux form,
// file_dialogs_windows.cpp the Windows one.
void chooseFileDialogKind(QFileDialog& dialog);
