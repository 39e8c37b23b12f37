#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include "desktop_test_helpers.h"
#include "grid_test_helpers.h"
#include "window_fixture.h"

// The total after tax beside the total bar: it changes exactly when the total does.
class AfterTaxTotalTest : public WindowFixture {
    Q_OBJECT

    QString total() const { return control<QLabel>(QStringLiteral("Panel1"))->text(); }
    QString afterTax() const { return control<QLabel>(QStringLiteral("AfterTaxTotal"))->text(); }

private slots:
    void init() { startInFreshFolder(); }
    void cleanup() { removeWindowAndFolder(); }

    void itFollowsACalculationItsUndoAndRedoAlone() {
        writeBytes(holdingsPath(), tableWithAccountsBytes());
        writeBytes(settingsPath(), "\xEF\xBB\xBF[税]\r\n所得税=10\r\n");
        openWindow();
        QCOMPARE(afterTax(), QString());

        pressKey(Qt::Key_F9);
        // 5000 + 20000 + 3003: the NISA holding untaxed; 10000 in March and September
        // taxed 1000 + 500 each; 3003 once, taxed 300 + 150.
        QCOMPARE(total(), QStringLiteral("合計配当金額 = 28,003"));
        QCOMPARE(afterTax(), QStringLiteral("税引後 = 24,553"));

        // An edit of the months or the account changes neither, until the next calculation.
        selectCell(*gridView(), holdings::kColAccount, 1);
        QTest::keyClicks(nullptr, QStringLiteral("tokutei"));
        pressKey(Qt::Key_Return);
        QCOMPARE(afterTax(), QStringLiteral("税引後 = 24,553"));
        pressKey(Qt::Key_F9);
        QCOMPARE(total(), QStringLiteral("合計配当金額 = 28,003"));
        QCOMPARE(afterTax(), QStringLiteral("税引後 = 23,803"));

        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(afterTax(), QStringLiteral("税引後 = 24,553"));
        pressKey(Qt::Key_Z, Qt::ControlModifier);  // the edit: the totals stay
        QCOMPARE(afterTax(), QStringLiteral("税引後 = 24,553"));
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(total(), QStringLiteral("合計配当金額"));
        QCOMPARE(afterTax(), QString());
        pressKey(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(total(), QStringLiteral("合計配当金額 = 28,003"));
        QCOMPARE(afterTax(), QStringLiteral("税引後 = 24,553"));

        // A calculation that fails leaves both as they were.
        grid().setCells(holdings::kColDividendPerShare, 2, QStringLiteral("x"));
        NextMessageBox message(NextMessageBox::pressOk());
        pressKey(Qt::Key_F9);
        QVERIFY(message.seen().shown);
        QCOMPARE(total(), QStringLiteral("合計配当金額 = 28,003"));
        QCOMPARE(afterTax(), QStringLiteral("税引後 = 24,553"));

        // The rates stay in the settings file that the window writes when it closes.
        NextMessageBox discard(NextMessageBox::clickStandardButton(QMessageBox::Discard));
        QVERIFY(form()->close());
        destroyWindow();
        QVERIFY(QString::fromUtf8(readBytes(settingsPath()))
                    .contains(QStringLiteral("[税]\r\n所得税=10\r\n")));
    }

    // In the bar at its right edge, clear of the total, which keeps its place and text.
    void itStandsBesideTheTotalWithoutCoveringIt() {
        writeBytes(holdingsPath(), tableWithAccountsBytes());
        openWindow();
        auto* panel = control<QLabel>(QStringLiteral("Panel1"));
        const QRect bar = panel->geometry();
        pressKey(Qt::Key_F9);
        QCOMPARE(panel->geometry(), bar);
        auto* label = control<QLabel>(QStringLiteral("AfterTaxTotal"));
        QCOMPARE(label->parentWidget(), panel);
        QVERIFY(label->isVisible());
        QVERIFY(panel->rect().contains(label->geometry()));
        QCOMPARE(label->font().pixelSize(), panel->font().pixelSize());
        // Clear of the total, centred as before.
        const int totalRight =
            (panel->width() + panel->fontMetrics().horizontalAdvance(panel->text())) / 2;
        QVERIFY(label->geometry().left() > totalRight);
        QCOMPARE(panel->contentsRect().center().x(), panel->rect().center().x());

        // A bar too narrow for both cuts the after-tax total short, clear of the total.
        form()->resize(420, form()->height());
        QTRY_COMPARE(panel->width(), 420);
        QVERIFY(label->text().size() < QStringLiteral("税引後 = 23,332").size());
        QVERIFY(label->geometry().left() >
                (panel->width() + panel->fontMetrics().horizontalAdvance(panel->text())) / 2);
    }
};

QTEST_MAIN(AfterTaxTotalTest)
#include "after_tax_total_test.moc"
