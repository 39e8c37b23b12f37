#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "desktop_test_helpers.h"
#include "dividend_chart.h"
#include "message_boxes.h"
#include "textio/file_error.h"
#include "window_fixture.h"

// The window "配当グラフ", opened, followed and saved as a user does.
class DividendChartTest : public WindowFixture {
    Q_OBJECT

    void openWithStartTable() {
        writeBytes(holdingsPath(), startTableBytes());
        openWindow();
    }

    // The chart windows the main window has, open or not.
    QList<DividendChartWindow*> chartWindows() const {
        return form()->findChildren<DividendChartWindow*>();
    }
    DividendChartWindow* chart() const {
        const QList<DividendChartWindow*> windows = chartWindows();
        if (windows.size() != 1)
            qFatal("%lld chart windows", static_cast<long long>(windows.size()));
        return windows.first();
    }
    QString chartTitle() const {
        return chart()->findChild<QLabel*>(QStringLiteral("ChartTitle"))->text();
    }

    // Gives the window the keyboard, as a click on it would; until it keeps it, since an
    // activation still on its way may give it to another window first.
    static void activate(QWidget* window) {
        QTRY_VERIFY([window] {
            window->activateWindow();
            return QApplication::activeWindow() == window;
        }());
    }

private slots:
    void init() { startInFreshFolder(); }
    void cleanup() { removeWindowAndFolder(); }

    void theButtonAndF10OpenOneWindow() {
        openWithStartTable();
        auto* button = control<QToolButton>(QStringLiteral("ChartBtn"));
        QCOMPARE(button->toolTip(), QStringLiteral("配当グラフ"));
        QCOMPARE(button->x(), 171);
        QCOMPARE(control(QStringLiteral("ToolButton2"))->x(), 163);
        QVERIFY(chartWindows().isEmpty());

        pressKey(Qt::Key_F10);
        QCOMPARE(chartWindows().size(), 1);
        QVERIFY(chart()->isVisible());
        QVERIFY(chart()->isWindow());
        QCOMPARE(chart()->windowTitle(), QStringLiteral("配当グラフ"));

        // Again, by either way: the same window, in front.
        activate(form());
        click(QStringLiteral("ChartBtn"));
        QCOMPARE(chartWindows().size(), 1);
        QVERIFY(QTest::qWaitForWindowActive(chart()));
        chart()->hide();
        pressKey(Qt::Key_F10);
        QCOMPARE(chartWindows().size(), 1);
        QVERIFY(chart()->isVisible());
    }

    void itFollowsACalculationAndItsUndo() {
        openWithStartTable();
        pressKey(Qt::Key_F10);
        QVERIFY(!chart()->showsHoldings());
        QCOMPARE(chart()->findChild<QLabel*>(QStringLiteral("ChartEmpty"))->text(),
                 QStringLiteral("配当金計算を実行すると、ここに配当の内訳が表示されます。"));

        pressKey(Qt::Key_F9);
        QTRY_VERIFY(chart()->showsHoldings());
        QCOMPARE(chartTitle(), control<QLabel>(QStringLiteral("Panel1"))->text());
        // 100 x 60, 1000 x 5.2, 200 x 41, 50 x 194 = 6000 + 5200 + 8200 + 9700 = 29,100.
        QCOMPARE(chartTitle(), QStringLiteral("合計配当金額 = 29,100"));
        const QString description = chart()->accessibleDescription();
        for (const char* holding :
             {"2914 日本たばこ産業: 9,700 (33.3%)", "8306 三菱ＵＦＪ: 8,200 (28.2%)",
              "7203 トヨタ自動車: 6,000 (20.6%)", "9432 日本電信電話: 5,200 (17.9%)"})
            QVERIFY2(description.contains(QString::fromUtf8(holding)), qPrintable(description));
        QVERIFY(description.indexOf(QStringLiteral("2914")) <
                description.indexOf(QStringLiteral("7203")));

        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(!chart()->showsHoldings());
        pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(chart()->showsHoldings());
    }

    // A code held at both brokers, imported from their files at once, is one bar and one
    // slice of the rows added up.
    void aCodeHeldAtBothBrokersIsOneBar() {
        openWithStartTable();
        const QString list = dataFile(QStringLiteral("SaveFile.csv"));
        const QString elsewhere = dataFile(QStringLiteral("assetbalance(all).csv"));
        writeBytes(list, holdingsListBytes({{"7203", QStringLiteral("架空自動車"), "200", "2500"},
                                            {"9432", QStringLiteral("架空電信"), "1000", "150"}}));
        writeBytes(elsewhere,
                   allHoldingsBytes({{"7203", QStringLiteral("架空自動車"), "50", "2,680.50"},
                                     {"8306", QStringLiteral("架空銀行"), "100", "1,200"}}));
        {
            NextFileDialog dialog(QStringList{list, elsewhere});
            click(QStringLiteral("ReadCsvBtn"));
        }
        QCOMPARE(grid().RowCount(), 5);
        pressKey(Qt::Key_F9);
        pressKey(Qt::Key_F10);
        QTRY_VERIFY(chart()->showsHoldings());
        // 250 x 60 = 15,000; 1000 x 5.2 = 5,200; 100 x 41 = 4,100; 24,300 in all.
        QCOMPARE(chartTitle(), QStringLiteral("合計配当金額 = 24,300"));
        const QString description = chart()->accessibleDescription();
        QVERIFY2(description.contains(QStringLiteral("7203 架空自動車: 15,000 (61.7%)")),
                 qPrintable(description));
        QCOMPARE(description.count(QStringLiteral("7203")), 1);
    }

    // The calendar of payments below the charts: each month before and after tax, the
    // year's totals; it follows a calculation, its undo and an edit of the months, which
    // takes no calculation.
    void theCalendarFollowsTheTable() {
        writeBytes(holdingsPath(), tableWithAccountsBytes());
        openWindow();
        pressKey(Qt::Key_F10);
        pressKey(Qt::Key_F9);
        QTRY_VERIFY(chart()->showsHoldings());
        const auto year = [this] {
            return chart()->findChild<QLabel*>(QStringLiteral("CalendarYear"))->text();
        };
        // 5000 in NISA; 20000 in March and September, 1531 + 500 tax each; 3003 unset,
        // 459 + 150.
        QCOMPARE(year(), QStringLiteral("年間: 税引前 28,003 / 税引後 23,332"));
        const QStringList calendar = chart()->accessibleDescription().split(u'\n').mid(4);
        QCOMPARE(calendar,
                 (QStringList{"1月: 税引前 0 / 税引後 0", "2月: 税引前 0 / 税引後 0",
                              "3月: 税引前 10,000 / 税引後 7,969", "4月: 税引前 0 / 税引後 0",
                              "5月: 税引前 0 / 税引後 0", "6月: 税引前 2,500 / 税引後 2,500",
                              "7月: 税引前 0 / 税引後 0", "8月: 税引前 0 / 税引後 0",
                              "9月: 税引前 10,000 / 税引後 7,969", "10月: 税引前 0 / 税引後 0",
                              "11月: 税引前 0 / 税引後 0", "12月: 税引前 2,500 / 税引後 2,500",
                              "未設定: 税引前 3,003 / 税引後 2,394",
                              "年間: 税引前 28,003 / 税引後 23,332"}));
        // Drawn as they read: a bar before tax and one after it for each month.
        const QList<QAbstractSeries*> series =
            chart()->findChild<QChartView*>(QStringLiteral("ChartCalendar"))->chart()->series();
        QCOMPARE(series.size(), 1);
        const QList<QBarSet*> sets = static_cast<QBarSeries*>(series.first())->barSets();
        QCOMPARE(sets.size(), 2);
        QCOMPARE(sets[0]->label(), QStringLiteral("税引前"));
        QCOMPARE(sets[1]->label(), QStringLiteral("税引後"));
        QCOMPARE(sets[0]->count(), 13);
        QCOMPARE(sets[0]->at(2), 10000.0);
        QCOMPARE(sets[1]->at(2), 7969.0);
        QCOMPARE(sets[1]->at(12), 2394.0);

        // The months of the third holding typed in: no 未設定 any more.
        activate(form());
        selectCell(*gridView(), holdings::kColPayMonths, 3);
        QTest::keyClicks(nullptr, QStringLiteral("1"));
        pressKey(Qt::Key_Return);
        QTRY_VERIFY(chart()->accessibleDescription().contains(
            QStringLiteral("1月: 税引前 3,003 / 税引後 2,394")));
        QVERIFY(!chart()->accessibleDescription().contains(QStringLiteral("未設定")));
        QCOMPARE(year(), QStringLiteral("年間: 税引前 28,003 / 税引後 23,332"));

        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(chart()->accessibleDescription().contains(QStringLiteral("未設定")));
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(!chart()->showsHoldings());
        QCOMPARE(year(), QString());
        pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(chart()->showsHoldings());
        QCOMPARE(year(), QStringLiteral("年間: 税引前 28,003 / 税引後 23,332"));
    }

    // A change while the window is hidden is drawn when it shows again.
    void aHiddenWindowCatchesUpWhenShown() {
        openWithStartTable();
        pressKey(Qt::Key_F10);
        chart()->hide();
        pressKey(Qt::Key_F9);
        QCoreApplication::processEvents();
        QVERIFY(!chart()->showsHoldings());
        pressKey(Qt::Key_F10);
        QVERIFY(chart()->showsHoldings());
    }

    // Through Qt's own file dialog, which a user sees on Linux; Windows shows its own,
    // and Qt's does not open under Wine.
#ifndef _WIN32
    void ctrlSSavesTheWindowAsAPicture() {
        openWithStartTable();
        pressKey(Qt::Key_F9);
        pressKey(Qt::Key_F10);
        activate(chart());
        const QString path = dataFile(QStringLiteral("配当グラフ.png"));
        {
            NextFileDialog dialog(path);
            QTest::keyClick(chart(), Qt::Key_S, Qt::ControlModifier);
            QVERIFY(dialog.shown());
            QVERIFY(!dialog.native());
        }
        const QImage picture(path);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), chart()->size());
        // The calendar is in it as the window shows it.
        auto* calendar = chart()->findChild<QWidget*>(QStringLiteral("ChartCalendar"));
        QVERIFY(calendar->isVisible());
        const QRect area(calendar->mapTo(chart(), QPoint(0, 0)), calendar->size());
        QCOMPARE(picture.copy(area).convertToFormat(QImage::Format_RGB32),
                 calendar->grab().toImage().convertToFormat(QImage::Format_RGB32));

        // A folder that is not there: the error box, and nothing written.
        const QString nowhere = dataFile(QStringLiteral("none/chart.png"));
        NextFileDialog dialog(nowhere);
        NextMessageBox answer(NextMessageBox::pressOk());
        QTest::mouseClick(chart()->findChild<QWidget*>(QStringLiteral("SaveImageBtn")),
                          Qt::LeftButton);
        QVERIFY(answer.seen().shown);
        QCOMPARE(answer.seen().text,
                 errorBoxText(textio::cannotCreateError(nowhere, ENOENT).message()));
        QVERIFY(!QFileInfo::exists(nowhere));
    }
#endif

    void itClosesWithTheMainWindowAndComesBackWhereItWas() {
        openWithStartTable();
        pressKey(Qt::Key_F10);
        chart()->move(120, 90);
        chart()->resize(700, 400);
        QCoreApplication::processEvents();
        const QRect where = chart()->frameGeometry();
        DividendChartWindow* open = chart();
        QVERIFY(form()->close());
        QVERIFY(!open->isVisible());
        destroyWindow();
        QVERIFY(readBytes(settingsPath()).contains("[CHART]"));

        openWindow();
        pressKey(Qt::Key_F10);
        QTRY_COMPARE(chart()->frameGeometry(), where);
    }
};

QTEST_MAIN(DividendChartTest)
#include "dividend_chart_test.moc"
