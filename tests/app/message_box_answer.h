#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

// What a message box showed, taken before it was answered.
struct MessageBoxSeen {
    bool shown = false;
    QString title;
    QString text;
    QString detailedText;
    Qt::TextFormat textFormat = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
    QMessageBox::StandardButtons standardButtons;
    bool hasParent = false;
    QPoint centre;
    QPoint screenCentre;
    bool stayedOpen = false;  // the answer did not close the box
};

// Answers the next modal message box the code under test opens: records what it shows,
// then runs `answer` on it. Create it before the action that opens the box; the box's
// own event loop lets the polling timer fire.
class NextMessageBox : public QObject {
public:
    using Answer = std::function<void(QMessageBox*)>;

    explicit NextMessageBox(Answer answer) : answer_(std::move(answer)) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, &NextMessageBox::poll);
        timer_.start();
    }

    const MessageBoxSeen& seen() const { return seen_; }

    static Answer pressKey(Qt::Key key) {
        return [key](QMessageBox* box) { QTest::keyClick(box, key); };
    }
    static Answer clickButton(const QString& text) {
        return [text](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == text)
                    QTest::mouseClick(b, Qt::LeftButton);
            }
        };
    }
    // Clicks one of Qt's standard buttons, whatever its text in the language in use.
    static Answer clickStandardButton(QMessageBox::StandardButton which) {
        return [which](QMessageBox* box) {
            if (QAbstractButton* b = box->button(which))
                QTest::mouseClick(b, Qt::LeftButton);
        };
    }
    static Answer closeWindow() {
        return [](QMessageBox* box) { box->close(); };
    }
    static Answer pressOk() { return pressKey(Qt::Key_Return); }

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer_.stop();
        seen_.shown = true;
        seen_.title = box->windowTitle();
        seen_.text = box->text();
        seen_.detailedText = box->detailedText();
        seen_.textFormat = box->textFormat();
        seen_.icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            seen_.buttons << b->text();
        if (box->defaultButton())
            seen_.defaultButton = box->defaultButton()->text();
        if (box->escapeButton())
            seen_.escapeButton = box->escapeButton()->text();
        seen_.standardButtons = box->standardButtons();
        seen_.hasParent = box->parentWidget() != nullptr;
        seen_.centre = box->frameGeometry().center();
        seen_.screenCentre = box->screen()->availableGeometry().center();
        answer_(box);
        // An answer that did not close the box would leave the test hanging.
        if (box->isVisible()) {
            seen_.stayedOpen = true;
            box->done(0);
        }
    }

    Answer answer_;
    QTimer timer_;
    MessageBoxSeen seen_;
};
