#include "cell_editor.h"

#include <QKeyEvent>
#include <QValidator>

#include "grid_navigation.h"

namespace {

// Characters a cell cannot carry through the holdings file: a line break ends its
// record, and a NUL ends the line when it is read back.
bool isUnstorable(QChar c) {
    return c == u'\r' || c == u'\n' || c == u'\0';
}

// Takes those characters out of whatever enters the editor, keeping the caret in place
// relative to the text around it.
class UnstorableCharStripper : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (isUnstorable(input[i])) {
                input.remove(i, 1);
                if (i < pos)
                    --pos;
            }
        }
        return Acceptable;
    }
};

}  // namespace

CellEditor::CellEditor(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("inplaceEditor"));
    setFrame(false);
    setValidator(new UnstorableCharStripper(this));
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            emit closeRequested();
            return;
        default:
            break;
    }
    if (isRowKey(event->key())) {
        event->accept();
        emit gridKeyPressed(event);
        return;
    }
    QLineEdit::keyPressEvent(event);
}
