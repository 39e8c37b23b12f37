#include "calc_message.h"

#include <QMessageBox>

#include "message_boxes.h"
#include "plain_message_box.h"

void showCalculationMessage(const QString& text) {
    // Without a parent the box is centred on the screen; exec() makes it modal.
    PlainMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok);
    box.exec();
}
