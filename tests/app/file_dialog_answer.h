#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

// Answers the next modal file dialog: puts `path` into its file name field and presses
// Return, or, with an empty path, presses Escape. `afterChoosing` runs once the dialog
// has taken the path, before the code that opened it goes on. Create it before the
// action that opens the dialog. Given several paths, it picks them all, each in double
// quotes with a blank between, as the dialog writes the files selected in its list.
//
// Entry::InOneGo sets the whole path at once, which keeps the dialog's completer out
// of the way. Entry::KeyByKey types it as a keyboard user does, once the dialog has
// the keyboard focus: one key at a time, each sent where the window system would send
// it (to the completer's popup while that is open), so the completer searches the
// folders and opens its popup along the way.
class NextFileDialog : public QObject {
public:
    enum class Entry { InOneGo, KeyByKey };

    explicit NextFileDialog(QString path, std::function<void()> afterChoosing = {})
        : NextFileDialog(std::move(path), Entry::InOneGo, std::move(afterChoosing)) {}
    NextFileDialog(QString path, Entry entry, std::function<void()> afterChoosing = {})
        : path_(std::move(path)), entry_(entry), afterChoosing_(std::move(afterChoosing)) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, &NextFileDialog::poll);
        timer_.start();
    }
    explicit NextFileDialog(const QStringList& paths, std::function<void()> afterChoosing = {})
        : NextFileDialog(u'"' + paths.join(QStringLiteral("\" \"")) + u'"', Entry::InOneGo,
                         std::move(afterChoosing)) {}

    bool shown() const { return shown_; }
    QFileDialog::FileMode fileMode() const { return fileMode_; }
    QStringList nameFilters() const { return nameFilters_; }
    bool native() const { return native_; }
    // Whether a completer popup was open when Return was pressed.
    bool popupOpenAtReturn() const { return popupOpenAtReturn_; }

private:
    void poll() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (entry_ == Entry::KeyByKey && !dialog->isActiveWindow())
            return;
        timer_.stop();
        shown_ = true;
        fileMode_ = dialog->fileMode();
        nameFilters_ = dialog->nameFilters();
        native_ = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (path_.isEmpty() || !edit) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        if (entry_ == Entry::KeyByKey) {
            edit->clear();
            for (const QChar c : std::as_const(path_))
                QTest::keyClicks(keyReceiver(edit), QString(c));
            popupOpenAtReturn_ = QApplication::activePopupWidget() != nullptr;
            QTest::keyClick(keyReceiver(edit), Qt::Key_Return);
        } else {
            edit->setText(path_);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        if (afterChoosing_)
            afterChoosing_();
    }

    // The widget a key pressed now goes to: an open popup holds the keyboard.
    static QWidget* keyReceiver(QWidget* focused) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return focused;
        return popup->focusWidget() ? popup->focusWidget() : popup;
    }

    QString path_;
    Entry entry_ = Entry::InOneGo;
    std::function<void()> afterChoosing_;
    QTimer timer_;
    bool shown_ = false;
    QFileDialog::FileMode fileMode_ = QFileDialog::AnyFile;
    QStringList nameFilters_;
    bool native_ = true;
    bool popupOpenAtReturn_ = false;
};
