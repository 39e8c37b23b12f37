/*
 * Applies style sheets by name to the running application and checks three outcomes: a known name
 * sets the sheet from its file without a dialog, the sheet reaches the grid's header brush, and an
 * unknown name shows an error box and changes nothing.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "app_style.h"
#include "message_box_answer.h"
#include "message_boxes.h"
#include "string_grid_view.h"

class AppStyleTest : public QObject {
    Q_OBJECT
private slots:
    // The style sheet belongs to the one qApp that the tests share. Without this reset a sheet set
    // by an earlier test would still be there when a later one expects an empty sheet.
    void init() { qApp->setStyleSheet(QString()); }

    void glossyIsAppliedWithoutAnyDialog() {
        NextMessageBox next(NextMessageBox::closeWindow());
        QVERIFY(applyAppStyle(QStringLiteral("Glossy")));
        QVERIFY(!next.seen().shown);

        QFile file(appStylePath(QStringLiteral("Glossy")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString sheet = QString::fromUtf8(file.readAll());
        QVERIFY(!sheet.isEmpty());
        QCOMPARE(qApp->styleSheet(), sheet);
        // A font in the style sheet would override the fonts the window sets.
        const QRegularExpression fontProperty(QStringLiteral(R"(\bfont(-[a-z]+)?\s*:)"));
        QVERIFY(!sheet.contains(fontProperty));
    }

    void glossyGivesTheHeaderCellsAGradient() {
        QVERIFY(applyAppStyle(QStringLiteral("Glossy")));
        StringGridView grid;
        // A widget takes up the style sheet when it is polished, normally just before it is first
        // shown. This grid is never shown, so it is polished by hand.
        grid.ensurePolished();
        QVERIFY(grid.fixedCellBrush().gradient() != nullptr);
    }

    void missingStyleIsReportedAndTheLookStays() {
        NextMessageBox next(NextMessageBox::pressKey(Qt::Key_Escape));
        QVERIFY(!applyAppStyle(QStringLiteral("NoSuchStyle")));
        const MessageBoxSeen& box = next.seen();
        QVERIFY(box.shown);
        QVERIFY(!box.stayedOpen);
        QCOMPARE(box.text, QStringLiteral("スタイル 'NoSuchStyle' が見つかりません"));
        QCOMPARE(box.title, applicationTitle());
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.standardButtons, QMessageBox::StandardButtons(QMessageBox::Close));
        QCOMPARE(box.buttons.size(), 1);
        QCOMPARE(qApp->styleSheet(), QString());
    }
};

QTEST_MAIN(AppStyleTest)
#include "app_style_test.moc"
