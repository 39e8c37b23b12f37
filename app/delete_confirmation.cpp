#include "delete_confirmation.h"

#include <QMessageBox>
#include <QPushButton>

#include "plain_message_box.h"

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
