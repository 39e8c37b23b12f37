#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

#include "../textio/child_process.h"
#include "message_boxes.h"
#ifndef _WIN32
#include "tests/named_pipe_guard.h"  // named pipes as Linux makes them
#endif
#include "textio/file_error.h"
#include "textio/text_decoding.h"
#include "window_fixture.h"

namespace {

// The settings file as the program writes it on its first close.
QByteArray firstRunFile(const QRect& outer) {
    // The mapping values are the built-in defaults. Line ends, blank lines and the order of the
    // keys count too, since the result is compared byte for byte.
    const QString text = QStringLiteral(
                             "[FORM]\r\nPOSITION.X=%1\r\nPOSITION.Y=%2\r\nSIZE.XSize=%3\r\n"
                             "SIZE.YSize=%4\r\n\r\n[SBI]\r\n銘柄No=4\r\n銘柄=5\r\n保有株数=8\r\n"
                             "取得単価=10\r\n予想1株配当=35\r\n\r\n")
                             .arg(outer.left())
                             .arg(outer.top())
                             .arg(outer.width())
                             .arg(outer.height());
    return textio::encodeCodePage932(text);
}

}  // namespace

// The window's position and size and the broker column mapping, kept in
// "Kabuledger.ini" between runs.
class SettingsTest : public WindowFixture {
    Q_OBJECT

    // Places the window so that its outer bounds, frame included, are `outer`.
    void setOuterBounds(const QRect& outer) {
        // move() places the frame's corner, but resize() sets the size inside the frame, so the
        // frame's share is taken off first. With a frame that adds 16 x 39, an outer size of 846 x
        // 559 needs resize(830, 520).
        const QSize frame = form()->frameGeometry().size() - form()->size();
        form()->move(outer.topLeft());
        form()->resize(outer.size() - frame);
        // The window system carries out the move and resize later, so the comparison is repeated
        // until it holds or times out.
        QTRY_COMPARE(form()->frameGeometry(), outer);
    }

private slots:
    void init() { startInFreshFolder(); }
    void cleanup() { removeWindowAndFolder(); }

    void theFirstCloseWritesTheWholeFile() {
        openWindow();
        QCOMPARE(form()->no, 4);
        QCOMPARE(form()->haitou, 35);
        setOuterBounds(QRect(120, 80, 846, 559));
        closeWindow();
        QCOMPARE(readBytes(settingsPath()), firstRunFile(QRect(120, 80, 846, 559)));
    }

    void geometryAndMappingSurviveRestarts() {
        // A file as a person might leave it: names in lower case, spaces around values, a
        // hexadecimal number, a value that is no number and keys left out.
        writeBytes(settingsPath(),
                   textio::encodeCodePage932(QStringLiteral(
                       "; edited by hand\r\n[form]\r\nposition.x = 200 \r\nposition.y=150\r\n"
                       "SIZE.XSize=700\r\nSIZE.YSize=450\r\n[SBI]\r\n銘柄No=0x0A\r\n"
                       "銘柄= 7 \r\n保有株数=abc\r\n")));
        openWindow();
        // 0x0A is read as hexadecimal, which gives 10.
        QCOMPARE(form()->no, 10);
        QCOMPARE(form()->name, 7);
        QCOMPARE(form()->kabusu, 8);  // not an integer: the default
        QTRY_COMPARE(form()->frameGeometry(), QRect(200, 150, 700, 450));

        setOuterBounds(QRect(60, 40, 900, 600));
        // Restoring the inner size as the outer one, or the reverse, would shift the window by the
        // frame at every restart; ten rounds leave such a drift no room to hide.
        for (int run = 0; run < 10; ++run) {
            closeWindow();
            openWindow();
            QTRY_COMPARE(form()->frameGeometry(), QRect(60, 40, 900, 600));
        }
        closeWindow();
        const QString text = textio::decodeText(readBytes(settingsPath()));
        // The existing section and keys keep their lower-case spelling and get new values. The
        // comment line that stood first is gone, as are the spaces around the equals sign.
        QVERIFY2(text.startsWith(QStringLiteral("[form]\r\nposition.x=60\r\nposition.y=40\r\n")),
                 qPrintable(text));
        // The number that was read as 0x0A is written back in decimal.
        QVERIFY2(text.contains(QStringLiteral("銘柄No=10\r\n")), qPrintable(text));
    }

    // As a Linux editor saves it: the mapping is read, and the close writes the file back
    // in UTF-8 without a mark, the keys it adds included.
    void aSettingsFileInUtf8WithoutAMarkKeepsItsMappingAndEncoding() {
        writeBytes(settingsPath(), QStringLiteral("[SBI]\r\n銘柄No=1\r\n銘柄=0\r\n").toUtf8());
        openWindow();
        QCOMPARE(form()->no, 1);
        QCOMPARE(form()->name, 0);
        setOuterBounds(QRect(120, 80, 846, 559));
        closeWindow();
        QCOMPARE(
            readBytes(settingsPath()),
            QStringLiteral("[SBI]\r\n銘柄No=1\r\n銘柄=0\r\n保有株数=8\r\n取得単価=10\r\n"
                           "予想1株配当=35\r\n\r\n[FORM]\r\nPOSITION.X=120\r\nPOSITION.Y=80\r\n"
                           "SIZE.XSize=846\r\nSIZE.YSize=559\r\n\r\n")
                .toUtf8());
    }

    void aHandEditedMappingDecidesWhatTheImportReads() {
        // Fields count from zero, and these two positions are the reverse of the usual order, code
        // after name. The other keys are left out so that their defaults apply.
        writeBytes(settingsPath(),
                   textio::encodeCodePage932(QStringLiteral("[SBI]\r\n銘柄No=1\r\n銘柄=0\r\n")));
        const QString exportPath = dataFile(QStringLiteral("export.csv"));
        // Forty fields f0 to f39, as they are.
        writeBytes(exportPath, ("header\r\n" + exportLine({}) + "\r\n").toUtf8());

        openWindow();
        // Like a message box, the file dialog blocks the click that opens it, so its answer has to
        // be ready beforehand.
        NextFileDialog dialog(exportPath);
        click("ReadCsvBtn");
        QVERIFY(dialog.shown());
        QCOMPARE(grid().Cells(holdings::kColCode, 1), QStringLiteral("f1"));  // 銘柄No
        QCOMPARE(grid().Cells(holdings::kColName, 1), QStringLiteral("f0"));  // 銘柄
        QCOMPARE(grid().Cells(holdings::kColShares, 1),
                 QStringLiteral("f8"));  // 保有株数, the default
        QCOMPARE(grid().Cells(holdings::kColDividendPerShare, 1),
                 QStringLiteral("f35"));  // 予想1株配当, the default
    }

    void aSettingsFileThatCannotBeWrittenIsReportedOnceAndTheWindowCloses() {
        // A directory of that name makes opening the file for writing fail with EISDIR, even for
        // root, whom permission bits would not stop. The window still opens.
        QVERIFY(QDir(dataDir()).mkdir(QStringLiteral("Kabuledger.ini")));  // a folder in the way
        openWindow();
        NextMessageBox first(NextMessageBox::pressOk());
        form()->close();
        QVERIFY(first.seen().shown);
        QCOMPARE(first.seen().text,
                 errorBoxText(textio::cannotCreateError(settingsPath(), EISDIR).message()));
        // A second box would block here: the window closes after the first.
        QVERIFY(!form()->isVisible());
    }

    // The message of a file that cannot be decoded names no file: the details do.
    void aSettingsFileThatCannotBeDecodedStopsTheStartNamingTheFile() {
        writeBytes(settingsPath(), "\xEF\xBB\xBF[FORM]\r\nPOSITION.X=\xC3\x28\r\n");
        NextMessageBox answer(NextMessageBox::pressOk());
        const std::unique_ptr<TForm1> form = createMainWindow(dataDir());
        QVERIFY(!form);
        QVERIFY(answer.seen().shown);
        QCOMPARE(answer.seen().title, QStringLiteral("アプリケーションエラー"));
        QCOMPARE(answer.seen().text, textio::malformedUtf8Message());
        QCOMPARE(answer.seen().detailedText, QDir(settingsPath()).absolutePath());
        QCOMPARE(answer.seen().icon, QMessageBox::Critical);
    }

#if KABULEDGER_CHILD_PROCESSES
    // A program waiting for a writer to the pipe would never start: it must not open it.
    void aSettingsFileThatIsANamedPipeStopsTheStart() {
        const NamedPipeGuard pipe(settingsPath());
        QVERIFY(pipe.made());
        NextMessageBox answer(NextMessageBox::pressOk());
        const std::unique_ptr<TForm1> form = createMainWindow(dataDir());
        QVERIFY2(!pipe.readerCame(), "the start waited for a writer to the pipe");
        QVERIFY(!form);
        QVERIFY(answer.seen().shown);
        QCOMPARE(answer.seen().title, QStringLiteral("アプリケーションエラー"));
        QCOMPARE(answer.seen().text,
                 textio::cannotOpenNotRegularFileError(settingsPath()).message());
        QCOMPARE(answer.seen().icon, QMessageBox::Critical);
    }

    // In a folder that the user may write, so that the file stays the window's.
    void aSettingsFileThatCannotBeReadStopsTheStart() {
        writeBytes(settingsPath(), "[FORM]\r\n");
        QVERIFY(QFile::setPermissions(settingsPath(), QFileDevice::Permissions()));
        QVERIFY(QFile::setPermissions(
            dataDir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                           QFileDevice::WriteOther | QFileDevice::ExeOther));
        const QString result = textio::test::runInChild([this] {
            if (!textio::test::dropRootPrivileges())
                return QStringLiteral("could not drop privileges");
            try {
                TForm1 form(dataDir());
                return QStringLiteral("the window was built");
            } catch (const textio::UserError& e) {
                return e.message();
            }
        });
        QFile::setPermissions(
            dataDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(result, textio::cannotOpenError(settingsPath(), EACCES).message());
    }
#endif
};

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
