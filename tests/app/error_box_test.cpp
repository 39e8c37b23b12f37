/*
 * Pins down how an error reaches the user: the title made from the executable's name, the message
 * with its closing point, and the box shown when an exception leaves a guarded body or the start
 * fails. The two text functions are checked against tables of rows; the other tests call the code
 * that shows the box. That box is modal and would block the test, so a NextMessageBox is created
 * before the call and then asked what it saw.
 */
#include <QFileInfo>
#include <QTest>
#include <stdexcept>

#include "message_box_answer.h"
#include "message_boxes.h"

class ErrorBoxTest : public QObject {
    Q_OBJECT
private slots:
    void applicationTitleFor_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain name") << "Kabuledger"
                                    << "Kabuledger";
        QTest::newRow("upper case with extension") << "KABULEDGER.exe"
                                                   << "Kabuledger";
        QTest::newRow("cut at the first dot") << "kabu.ledger.bin"
                                              << "kabu";
        QTest::newRow("first letter kept, rest lowered") << "MyTool.exe"
                                                         << "Mytool";
        QTest::newRow("non-ASCII letters lowered") << "ÄÖÜ.exe"
                                                   << "Äöü";
        // Nothing stands before the first dot, so the title comes out empty; no other part of the
        // name takes its place.
        QTest::newRow("leading dot") << ".hidden"
                                     << "";
    }
    void applicationTitleFor() {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        // The leading :: is needed: inside the class the plain name means this slot, which hides
        // the free function.
        QCOMPARE(::applicationTitleFor(fileName), title);
    }

    void errorBoxText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter gets a point") << "ABC"
                                             << "ABC.";
        QTest::newRow("ends in a point") << "abc."
                                         << "abc.";
        // The point is added when the last character sorts above '.': '-' is 0x2D and '.' is 0x2E,
        // so "a-" stays, while '/' is 0x2F and gets one.
        QTest::newRow("'-' lies below '.'") << "a-"
                                            << "a-";
        QTest::newRow("',' lies below '.'") << "a,"
                                            << "a,";
        QTest::newRow("'/' lies above '.'") << "a/"
                                            << "a/.";
        QTest::newRow("Japanese text") << "ファイルを開けません"
                                       << "ファイルを開けません.";
        QTest::newRow("empty message") << ""
                                       << "";
    }
    void errorBoxText() {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(::errorBoxText(message), text);
    }

    void escapingExceptionIsShownInTheErrorBox() {
        NextMessageBox next(NextMessageBox::pressOk());
        bool bodyRan = false;
        runGuarded(nullptr, [&] {
            bodyRan = true;
            throw std::runtime_error("保存できません");
        });
        QVERIFY(bodyRan);
        const MessageBoxSeen& box = next.seen();
        QVERIFY(box.shown);
        QVERIFY(!box.stayedOpen);
        // Taken from the running program, so the test holds under whatever name the executable was
        // built.
        const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QCOMPARE(box.title, ::applicationTitleFor(exeName));
        QCOMPARE(box.text, QStringLiteral("保存できません."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.standardButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.buttons.size(), 1);
    }

    void bodyWithoutErrorShowsNoBox() {
        NextMessageBox next(NextMessageBox::pressOk());
        int runs = 0;
        runGuarded(nullptr, [&] { ++runs; });
        QCOMPARE(runs, 1);
        QVERIFY(!next.seen().shown);
    }

    void startupFailureBox() {
        NextMessageBox next(NextMessageBox::pressOk());
        showApplicationError(QStringLiteral("設定ファイルを開けません"));
        const MessageBoxSeen& box = next.seen();
        QVERIFY(box.shown);
        QCOMPARE(box.title, QStringLiteral("アプリケーションエラー"));
        // Unlike the text from runGuarded(), this one is shown as given, with no point added.
        QCOMPARE(box.text, QStringLiteral("設定ファイルを開けません"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.standardButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
};

QTEST_MAIN(ErrorBoxTest)
#include "error_box_test.moc"
