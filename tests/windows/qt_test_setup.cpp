// Linked into every Qt Test program of the Windows build: the tests answer Qt's own file
// dialog through their hooks (tests/app/file_dialog_answer.h), where a user sees
// Windows' dialog (app/file_dialogs.h).
#include <QCoreApplication>

namespace {

const bool kQtDialogs = [] {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    return true;
}();

}  // namespace
