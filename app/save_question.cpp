#include "save_question.h"

#include <QMessageBox>

#include "message_boxes.h"
#include "plain_message_box.h"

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
