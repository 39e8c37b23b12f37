// Before any Qt header: QTest's mouse functions then send a click through the window
// system, as a real mouse does, so that an open popup gets it first.
#define QTEST_QPA_MOUSE_HANDLING

#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include "textio/text_decoding.h"
#include "window_fixture.h"

namespace {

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
class ImportByKeyboardTest : public WindowFixture {
    Q_OBJECT

private slots:
    void init() { startInFreshFolder(); }
    void cleanup() { removeWindowAndFolder(); }

    void theFirstClickAfterATypedImportActs() {
        const QString exportPath = dataFile(QStringLiteral("export.csv"));
        const QString line =
            exportLine({"7203", QStringLiteral("トヨタ自動車"), "100", "2500", "60"});
        writeBytes(exportPath, textio::encodeCodePage932(QStringLiteral("header\r\n") + line +
                                                         QStringLiteral("\r\n")));
        openWindow();

        NextFileDialog dialog(exportPath, NextFileDialog::Entry::KeyByKey);
        click("ReadCsvBtn");
        QVERIFY(dialog.shown());
        // The completer offered "export.csv" as the last keys were typed: the case at stake.
        QVERIFY(dialog.popupOpenAtReturn());
        QCOMPARE(grid().Cells(holdings::kColCode, 1), QStringLiteral("7203"));

        const QStringList popupsAfterImport = shownPopups();
        click("SaveBtn");

        QCOMPARE(QFileInfo::exists(holdingsPath()), true);
        const QByteArray saved = readBytes(holdingsPath());
        QVERIFY2(saved.contains("7203"), saved.constData());
        QCOMPARE(popupsAfterImport, QStringList());
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }
};

QTEST_MAIN(ImportByKeyboardTest)
#include "import_by_keyboard_test.moc"
