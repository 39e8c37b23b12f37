#include <QTest>
#include <climits>

#include "dividend_chart.h"
#include "window_fixture.h"

// Where the windows open that Kabuledger.ini places, on two screens of known size
// (two_screens.json): the first 1280 x 1024 at the origin, and 1920 x 1080 to its right,
// 200 pixels lower. (The offscreen platform moves a window's client area off negative
// coordinates by itself; tests/ledger/window_fit_test.cpp has screens there.)
class WindowPlacementTest : public WindowFixture {
    Q_OBJECT

    // A settings file whose section `section` holds `bounds` as the window keeps them.
    static QByteArray boundsFile(const char* section, const QList<qint64>& bounds) {
        return QStringLiteral(
                   "[%1]\r\nPOSITION.X=%2\r\nPOSITION.Y=%3\r\nSIZE.XSize=%4\r\n"
                   "SIZE.YSize=%5\r\n")
            .arg(QString::fromLatin1(section))
            .arg(bounds[0])
            .arg(bounds[1])
            .arg(bounds[2])
            .arg(bounds[3])
            .toLatin1();
    }
    static QByteArray boundsKeys(const QRect& r) {
        return QStringLiteral(
                   "POSITION.X=%1\r\nPOSITION.Y=%2\r\nSIZE.XSize=%3\r\nSIZE.YSize=%4\r\n")
            .arg(r.left())
            .arg(r.top())
            .arg(r.width())
            .arg(r.height())
            .toLatin1();
    }

    static void placesAndSizes() {
        QTest::addColumn<QList<qint64>>("stored");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("on the first screen")
            << QList<qint64>{200, 150, 700, 450} << QRect(200, 150, 700, 450);
        QTest::newRow("on the second screen")
            << QList<qint64>{2000, 300, 846, 559} << QRect(2000, 300, 846, 559);
        QTest::newRow("50 pixels on the first screen")
            << QList<qint64>{1230, 100, 846, 559} << QRect(434, 100, 846, 559);
        QTest::newRow("right of the second screen")
            << QList<qint64>{5000, 80, 846, 559} << QRect(2354, 200, 846, 559);
        QTest::newRow("far to the left")
            << QList<qint64>{-5000, 80, 846, 559} << QRect(0, 80, 846, 559);
        QTest::newRow("too large for the first")
            << QList<qint64>{100, 100, 40000, 40000} << QRect(100, 100, 1280, 1024);
        QTest::newRow("too large for the second")
            << QList<qint64>{2000, 300, 40000, 40000} << QRect(2000, 300, 1920, 1080);
        QTest::newRow("the largest int")
            << QList<qint64>{INT_MAX, INT_MAX, INT_MAX, INT_MAX} << QRect(1280, 200, 1920, 1080);
    }

private slots:
    void init() { startInFreshFolder(); }
    void cleanup() { removeWindowAndFolder(); }

    void theMainWindowOpensOnAScreen_data() { placesAndSizes(); }
    // And keeps where it opened: a place that fits is written back as it was read.
    void theMainWindowOpensOnAScreen() {
        QFETCH(QList<qint64>, stored);
        QFETCH(QRect, expected);
        writeBytes(settingsPath(), boundsFile("FORM", stored));
        openWindow();
        QTRY_COMPARE(form()->frameGeometry(), expected);
        closeWindow();
        QVERIFY2(readBytes(settingsPath()).startsWith("[FORM]\r\n" + boundsKeys(expected)),
                 readBytes(settingsPath()).constData());
    }

    void theChartWindowOpensOnAScreen_data() { placesAndSizes(); }
    void theChartWindowOpensOnAScreen() {
        QFETCH(QList<qint64>, stored);
        QFETCH(QRect, expected);
        writeBytes(settingsPath(), boundsFile("CHART", stored));
        openWindow();
        click(QStringLiteral("ChartBtn"));
        auto* chart = form()->findChild<DividendChartWindow*>();
        QVERIFY(chart);
        QTRY_COMPARE(chart->frameGeometry(), expected);
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
