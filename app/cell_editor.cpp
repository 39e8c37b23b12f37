/*
 * A frameless line editor that keeps its text on one line and reports closing keys and row keys
 * through signals, leaving the rest to QLineEdit.
 */
#include "cell_editor.h"

#include <QKeyEvent>
#include <QValidator>

#include "grid_navigation.h"

namespace {

// Takes line breaks out of whatever enters the editor, keeping the caret in place
// relative to the text around it.
class LineBreakStripper : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        // Backwards, so that a removal does not shift characters still to be checked: "a\r\nb"
        // with the caret at 4 becomes "ab" with the caret at 2.
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (input[i] == QLatin1Char('\r') || input[i] == QLatin1Char('\n')) {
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
    setValidator(new LineBreakStripper(this));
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
        // The event lives only as long as this call, so a receiver has to use it directly, not
        // over a queued connection.
        emit gridKeyPressed(event);
        return;
    }
    QLineEdit::keyPressEvent(event);
}
