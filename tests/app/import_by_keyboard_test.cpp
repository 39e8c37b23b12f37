// Before any Qt header: QTest's mouse functions then send a click through the window
// system, as a real mouse does, so that an open popup gets it first.
#define QTEST_QPA_MOUSE_HANDLING

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "file_dialog_answer.h"
#include "main_window.h"
#include "string_grid_view.h"
#include "textio/text_decoding.h"

namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A broker export line of 40 fields with code 7203 and its mapped fields.
QString exportLine() {
    QStringList f;
    for (int i = 0; i < 40; ++i)
        f << QStringLiteral("f%1").arg(i);
    f[4] = QStringLiteral("7203");
    f[5] = QStringLiteral("トヨタ自動車");
    f[8] = QStringLiteral("100");
    f[10] = QStringLiteral("2500");
    f[35] = QStringLiteral("60");
    return f.join(u',');
}

// Every popup window still on the screen, by class, the one that takes the mouse and
// the keyboard marked.
QStringList shownPopups() {
    QStringList popups;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowType() == Qt::Popup) {
            popups << QString::fromLatin1(w->metaObject()->className()) +
                          (w == QApplication::activePopupWidget() ? QStringLiteral(" (active)")
                                                                  : QString());
        }
    }
    return popups;
}

}  // namespace

// The import as a keyboard user does it: the path typed into Qt's own file dialog, key
// by key, then Return. Runs on a real X server (Xvfb), where popups are windows of
// their own and a click goes to an open popup first.
class ImportByKeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dataDir_;
    std::unique_ptr<TForm1> form_;

    QWidget* button(const char* name) { return form_->findChild<QWidget*>(name); }

private slots:
    void init() {
        dataDir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dataDir_->isValid());
    }
    void cleanup() {
        form_.reset();
        dataDir_.reset();
    }

    void theFirstClickAfterATypedImportActs() {
        const QString exportPath = dataDir_->filePath(QStringLiteral("export.csv"));
        writeBytes(exportPath, textio::EncodeCodePage932(QStringLiteral("header\r\n") +
                                                         exportLine() + QStringLiteral("\r\n")));
        form_ = std::make_unique<TForm1>(dataDir_->path());
        form_->show();
        // Without a window manager nothing else gives the window the keyboard.
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));

        NextFileDialog dialog(exportPath, NextFileDialog::Entry::KeyByKey);
        QTest::mouseClick(button("ReadCsvBtn"), Qt::LeftButton);
        QVERIFY(dialog.shown());
        // The completer offered "export.csv" as the last keys were typed: the case at stake.
        QVERIFY(dialog.popupOpenAtReturn());
        auto* grid = form_->findChild<StringGridView*>(QStringLiteral("StringGrid1"));
        QCOMPARE(grid->grid().Cells(1, 1), QStringLiteral("7203"));

        const QStringList popupsAfterImport = shownPopups();
        QTest::mouseClick(button("SaveBtn"), Qt::LeftButton);

        const QString holdingsPath = dataDir_->filePath(QStringLiteral("Kabuledger.csv"));
        QCOMPARE(QFileInfo::exists(holdingsPath), true);
        const QByteArray saved = readBytes(holdingsPath);
        QVERIFY2(saved.contains("7203"), saved.constData());
        QCOMPARE(popupsAfterImport, QStringList());
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }
};

QTEST_MAIN(ImportByKeyboardTest)
#include "import_by_keyboard_test.moc"
