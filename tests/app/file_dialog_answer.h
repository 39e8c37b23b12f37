#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

// Answers the next modal file dialog: types `path` into its file name field in one go
// (typing key by key races with the dialog's completer) and presses Return, or, with
// an empty path, presses Escape. `afterChoosing` runs once the dialog has taken the
// path, before the code that opened it goes on. Create it before the action that
// opens the dialog.
class NextFileDialog : public QObject {
public:
    explicit NextFileDialog(QString path, std::function<void()> afterChoosing = {})
        : path_(std::move(path)), afterChoosing_(std::move(afterChoosing)) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, &NextFileDialog::poll);
        timer_.start();
    }

    bool shown() const { return shown_; }
    QFileDialog::FileMode fileMode() const { return fileMode_; }
    QStringList nameFilters() const { return nameFilters_; }
    bool native() const { return native_; }

private:
    void poll() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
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
        edit->setText(path_);
        QTest::keyClick(edit, Qt::Key_Return);
        if (afterChoosing_)
            afterChoosing_();
    }

    QString path_;
    std::function<void()> afterChoosing_;
    QTimer timer_;
    bool shown_ = false;
    QFileDialog::FileMode fileMode_ = QFileDialog::AnyFile;
    QStringList nameFilters_;
    bool native_ = true;
};
