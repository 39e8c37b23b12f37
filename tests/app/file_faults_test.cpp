/*
 * Puts the table, settings and export files into bad states (a full disk, missing rights, a
 * removed folder, a named pipe, arbitrary bytes) and checks the boxes, the grid and the files
 * afterwards. Each test starts from the two files that init() writes. The tests of saving and
 * closing mostly go through saveAndClose(), which sums up what happened in one string, to be
 * compared whole with the one from expectedSeen(). Where the disk is filled or rights are dropped,
 * this runs in a child process and the string is what comes back. The tests of content write the
 * bytes first and then open or import them through the window.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <functional>

#include "../textio/child_process.h"
#include "grid_test_helpers.h"
#include "message_boxes.h"
#include "textio/file_error.h"
#include "textio/text_decoding.h"
#include "window_fixture.h"

namespace {

// A table that begins with these bytes is read as UTF-8; the table case with invalid bytes leaves
// them out and is read as code page 932.
const QByteArray kUtf8Mark("\xEF\xBB\xBF");
// 31,457,280 bytes. The lines are filled with one ASCII letter, so this is their length in
// characters too.
constexpr qsizetype kHugeLineBytes = 30 * 1024 * 1024;
// What a byte that is no character of code page 932 becomes.
constexpr QChar kReplacement(0xFFFD);

// A table saved by the program and settings written by it: what must survive a fault.
const QByteArray kOldTable =
    kUtf8Mark + QStringLiteral(
                    ",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,"
                    "\r\n1,7203,トヨタ自動車,100,2500,60,,,,\r\n")
                    .toUtf8();
const QByteArray kOldSettings = textio::encodeCodePage932(
    QStringLiteral("[FORM]\r\nPOSITION.X=10\r\nPOSITION.Y=20\r\nSIZE.XSize=846\r\n"
                   "SIZE.YSize=559\r\n\r\n[SBI]\r\n銘柄No=4\r\n\r\n"));
// Differs from kOldTable and from what the program writes, so stateOf() can tell whose bytes are
// in the file.
const QByteArray kOtherProgramsTable = "written by another program\r\n";

// What a file holds after a fault, in words.
QString stateOf(const QString& path, const QByteArray& old) {
    // Asked first, so that a missing file is told apart from an empty one.
    if (!QFile::exists(path))
        return QStringLiteral("gone");
    const QByteArray now = readBytes(path);
    // For the files in the user's folders `old` is empty, so there "new" means that the file
    // exists and has content.
    if (now == old)
        return QStringLiteral("whole");
    return now == kOtherProgramsTable ? QStringLiteral("other program's") : QStringLiteral("new");
}

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
QByteArray bytesOf(const char (&literal)[N]) {
    // N counts the NUL that closes the literal: for "a\0b" it is 4, and 3 bytes are kept. Without
    // the length QByteArray would stop at the first NUL and hold just "a".
    return QByteArray(literal, N - 1);
}

bool setMode(const QString& path, mode_t mode) {
    // chmod() sets exactly these bits; the umask, which trims the mode of a newly made file, has
    // no say here.
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

QString boxText(const NextMessageBox& box) {
    return box.seen().shown ? box.seen().text : QStringLiteral("<no box>");
}

}  // namespace

// Files that fail or hold anything at all, met through the window as the user meets
// them: the message shown, the table and the files on disk afterwards.
class FileFaultsTest : public WindowFixture {
    Q_OBJECT

    // Opens the window, presses Save, closes the window; returns what the user saw
    // and what the files hold afterwards.
    QString saveAndClose(const std::function<void()>& whileOpen) {
        openWindow();
        // Runs after the window has read its files and before Save, so the change meets the
        // writing and not the loading.
        whileOpen();
        QString seen;
        {
            // The save and the close each get an answer of their own, in a block of its own, so
            // that a box at close is not taken for one at the save.
            NextMessageBox answer(NextMessageBox::pressOk());
            click("SaveBtn");
            seen += QStringLiteral("save: ") + boxText(answer);
        }
        {
            NextMessageBox answer(NextMessageBox::pressOk());
            form()->close();
            seen += QStringLiteral("\nclose: ") + boxText(answer);
        }
        // Has to be asked before destroyWindow(), while there still is a form. A form that is
        // still visible has refused to close.
        seen += form()->isVisible() ? QStringLiteral("\nstill open") : QStringLiteral("\nclosed");
        destroyWindow();
        // The files are looked at after the window is destroyed, so whatever it writes up to its
        // end is counted.
        return seen + QStringLiteral("\ntable file: ") + stateOf(holdingsPath(), kOldTable) +
               QStringLiteral("\nsettings file: ") + stateOf(settingsPath(), kOldSettings) +
               QStringLiteral("\nuser's table file: ") + stateOf(userHoldingsPath(), {}) +
               QStringLiteral("\nuser's settings file: ") + stateOf(userSettingsPath(), {});
    }

    // The files in the user's folders are "gone" unless a test expects them "new".
    QString expectedSeen(const QString& saveMessage, const QString& closeMessage,
                         const QString& tableFile, const QString& settingsFile,
                         const QString& usersFiles = QStringLiteral("gone")) const {
        // The counterpart of boxText(): an empty message stands for no box, and another gets its
        // closing point as the box would add it.
        const auto shown = [](const QString& message) {
            return message.isEmpty() ? QStringLiteral("<no box>") : errorBoxText(message);
        };
        // "closed" is fixed here: whatever fails in the save or in writing the settings, the
        // window must still close.
        return QStringLiteral("save: ") + shown(saveMessage) + QStringLiteral("\nclose: ") +
               shown(closeMessage) + QStringLiteral("\nclosed\ntable file: ") + tableFile +
               QStringLiteral("\nsettings file: ") + settingsFile +
               QStringLiteral("\nuser's table file: ") + usersFiles +
               QStringLiteral("\nuser's settings file: ") + usersFiles;
    }

private slots:
    void init() {
        startInFreshFolder();
        writeBytes(holdingsPath(), kOldTable);
        writeBytes(settingsPath(), kOldSettings);
    }
    // Also gives the folder back the rights a test took from it.
    void cleanup() { removeWindowAndFolder(); }

    void saveAndCloseOnAFullDisk() {
        for (const auto how :
             {textio::test::FullDisk::SmallFileSystem, textio::test::FullDisk::FileSizeLimit}) {
            // The disk is filled inside the child because a file size limit holds for a whole
            // process; set in this one, it would also hit the tests that follow.
            const QString result = textio::test::runInChild([&] {
                // The reason is the errno that writes fail with from now on; 0 means that the disk
                // could not be filled.
                const int reason = textio::test::fillDisk(dataDir(), how);
                if (reason == 0)
                    return QStringLiteral("the disk could not be filled");
                return QString::number(reason) + u'\n' + saveAndClose([] {});
            });
            // The first line of the result is the reason, the rest is the report. If the child
            // returned a sentence instead, toInt() gives 0 and the check below fails with that
            // sentence as its message.
            const int reason = result.section(u'\n', 0, 0).toInt();
            QVERIFY2(reason == ENOSPC || reason == EFBIG, qPrintable(result));
            // The two messages differ in kind: the table's is a write error that names no path,
            // the settings' says that the file cannot be created. Both old files must survive
            // whole, so a failed write may not cut them short.
            QCOMPARE(result.section(u'\n', 1),
                     expectedSeen(textio::writeError(reason).message(),
                                  textio::cannotCreateError(settingsPath(), reason).message(),
                                  QStringLiteral("whole"), QStringLiteral("whole")));
        }
    }

    void saveAndCloseWhenTheFolderOrTheFileCannotBeWritten() {
        const struct {
            const char* what;
            mode_t folderMode;
            mode_t fileMode;
            bool usersOwnFiles;  // else root's
            std::function<void(const QString& dir)> whileOpen;
            int saveReason;   // 0: the table is saved
            int closeReason;  // 0: the settings are written
            const char* tableFile;
            const char* settingsFile;
            const char* usersFiles = "gone";  // in the user's folders
        } cases[] = {
            // As a system install: the files go to the user's folders, made on writing.
            {"read-only folder with root's files", 0555, 0644, false, [](const QString&) {}, 0, 0,
             "whole", "whole", "new"},
            // As an administrator installs the program for a user: they are written in place.
            {"root's folder with the user's own files", 0755, 0644, true, [](const QString&) {}, 0,
             0, "new", "new"},
            {"the table file is replaced by a read-only one while the window is open", 0777, 0666,
             false,
             [](const QString& dir) {
                 const QString path = dir + QStringLiteral("/Kabuledger.csv");
                 // The folder's mode 0777 lets the unprivileged user remove a file of root's and
                 // make another, which then belongs to that user. Mode 0444, set once the content
                 // is written, denies writing even to the owner.
                 QFile::remove(path);
                 QFile file(path);
                 if (file.open(QIODevice::WriteOnly))
                     file.write(kOtherProgramsTable);
                 file.close();
                 setMode(path, 0444);
             },
             EACCES, 0, "other program's", "new"},
        };
        for (const auto& c : cases) {
            // Undoes the folder mode of the case before, 0555 after the first. The files are then
            // written anew, since a case may have replaced them.
            QVERIFY(setMode(dataDir(), 0700));
            writeBytes(holdingsPath(), kOldTable);
            writeBytes(settingsPath(), kOldSettings);
            QVERIFY(setMode(holdingsPath(), c.fileMode) && setMode(settingsPath(), c.fileMode));
            for (const QString& file : {holdingsPath(), settingsPath()}) {
                // The owner is set in either branch: the second case gives the files to the
                // unprivileged user, and the third needs them back with the user running the test.
                QVERIFY(c.usersOwnFiles ? textio::test::giveToUnprivilegedUser(file)
                                        : ::chown(QFile::encodeName(file).constData(), ::getuid(),
                                                  ::getgid()) == 0);
            }
            // Comes after the files are in place, since a folder with mode 0555 takes no new
            // files.
            QVERIFY(setMode(dataDir(), c.folderMode));
            // The user's folders are to be made in a folder of the user's.
            QFile::remove(userHoldingsPath());
            // The first case leaves a table and settings in the user's folders; the later ones
            // expect "gone" there and would find them.
            QFile::remove(userSettingsPath());
            QVERIFY(textio::test::giveToUnprivilegedUser(userFoldersRoot()));
            // As a user whom permission bits bind, as the program's users are.
            const QString result = textio::test::runInChild([&] {
                // Dropped in the child, because a process that has given up root cannot take it
                // back, and this one needs it to set the owners for the next case.
                if (!textio::test::dropRootPrivileges())
                    return QStringLiteral("could not drop privileges");
                return saveAndClose([&] { c.whileOpen(dataDir()); });
            });
            // A reason of 0 becomes an empty message, which expectedSeen() turns into "<no box>".
            const QString closeMessage =
                c.closeReason == 0
                    ? QString()
                    : textio::cannotCreateError(settingsPath(), c.closeReason).message();
            const QString saveMessage =
                c.saveReason == 0
                    ? QString()
                    : textio::cannotCreateError(holdingsPath(), c.saveReason).message();
            QCOMPARE(result,
                     expectedSeen(saveMessage, closeMessage, QString::fromLatin1(c.tableFile),
                                  QString::fromLatin1(c.settingsFile),
                                  QString::fromLatin1(c.usersFiles)));
        }
    }

    void saveAndCloseAfterTheFolderWasRemoved() {
        // A QVERIFY that fails in here leaves just the lambda; the save and the close still run.
        const QString seen = saveAndClose([&] { QVERIFY(QDir(dataDir()).removeRecursively()); });
        QCOMPARE(seen, expectedSeen(textio::cannotCreateError(holdingsPath(), ENOENT).message(),
                                    textio::cannotCreateError(settingsPath(), ENOENT).message(),
                                    QStringLiteral("gone"), QStringLiteral("gone")));
        // Neither the save nor the close may make the folder again. The user's folders stay empty
        // too: a missing folder is reported, not replaced by them as a read-only one is.
        QVERIFY(!QDir(dataDir()).exists());
    }

    void aTableFileReplacedWhileTheWindowIsOpenIsReplacedByTheTable() {
        openWindow();
        click("SaveBtn");
        // The reference is what the program itself writes, since that need not be kOldTable byte
        // for byte.
        const QByteArray saved = readBytes(holdingsPath());
        writeBytes(holdingsPath(), kOtherProgramsTable);
        NextMessageBox answer(NextMessageBox::pressOk());
        click("SaveBtn");
        QVERIFY(!answer.seen().shown);
        QCOMPARE(readBytes(holdingsPath()), saved);
    }

    // A named pipe where the table file was is no file to put the table in the place of:
    // the save shows the message that names it, and the pipe stays.
    void aSaveOverANamedPipeIsRefused() {
        openWindow();
        // The pipe takes the file's place after the window has loaded the table. Nobody reads from
        // it, so a save that simply opened it for writing would wait for a reader and hang the
        // test.
        QVERIFY(QFile::remove(holdingsPath()));
        QCOMPARE(::mkfifo(QFile::encodeName(holdingsPath()).constData(), 0644), 0);
        NextMessageBox answer(NextMessageBox::pressOk());
        click("SaveBtn");
        QVERIFY(answer.seen().shown);
        QCOMPARE(answer.seen().text,
                 errorBoxText(textio::cannotCreateNotRegularFileError(holdingsPath()).message()));
        QCOMPARE(answer.seen().icon, QMessageBox::Critical);
        struct stat status {};
        // lstat() looks at the path itself and follows no link, so this shows that the pipe was
        // neither replaced nor removed.
        QCOMPARE(::lstat(QFile::encodeName(holdingsPath()).constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
    }

    void tableFilesOfAnyContentOpen() {
        const QByteArray huge(kHugeLineBytes, 'x');
        // In the NUL case a line loses what follows its first NUL: "1,7203\0\0,x" keeps 1 and 7203
        // and drops x. The last line begins with NUL and is left empty but still counts, which
        // makes three rows.
        const struct {
            const char* what;
            QByteArray bytes;
            int rowCount;
            QStringList row0;
            QStringList row1;
        } cases[] = {
            {"0 bytes", "", 1, {"", "", ""}, {}},
            {"NUL bytes end their lines",
             kUtf8Mark + bytesOf(",銘柄No\0,銘柄\r\n1,7203\0\0,x\r\n\0,y\r\n"),
             3,
             {" ", QStringLiteral("銘柄No"), ""},
             {"1", "7203", ""}},
            // Each byte that is no character of the code page reads as U+FFFD, which stays
            // inside its cell: no cell moves.
            {"invalid code page 932 bytes",
             QByteArray("a,\x81,\xA0\x80\xFD,\xFF\x81\x7F,b\r\nx\xFFy,z\r\n"),
             2,
             {"a", QString(kReplacement), QString(3, kReplacement),
              QString(2, kReplacement) + u'\x7F', "b"},
             {QStringLiteral("x\uFFFDy"), "z"}},
            {"a line of tens of megabytes",
             kUtf8Mark + "a," + huge + ",b\r\n1,2\r\n",
             2,
             {"a", QString::fromLatin1(huge), "b"},
             {"1", "2", ""}},
        };
        for (const auto& c : cases) {
            writeBytes(holdingsPath(), c.bytes);
            NextMessageBox answer(NextMessageBox::pressOk());
            openWindow();
            QVERIFY2(!answer.seen().shown, c.what);
            QCOMPARE(grid().RowCount(), c.rowCount);
            // The heading row is fixed when there is a row below it; a table of one row, as from 0
            // bytes, has none fixed.
            QCOMPARE(grid().FixedRows(), c.rowCount > 1 ? 1 : 0);
            // Compares as many cells as the case lists; the columns after them are not checked.
            QCOMPARE(rowTexts(grid(), 0).mid(0, c.row0.size()), c.row0);
            if (!c.row1.isEmpty())
                QCOMPARE(rowTexts(grid(), 1).mid(0, c.row1.size()), c.row1);
            // Paints at once, so that drawing meets the odd characters and the huge cell as well.
            form()->repaint();
            destroyWindow();
        }
    }

    void settingsFilesOfAnyContentOpenAndClose() {
        // 4 and 5 are the values without a setting, as the 0-byte case shows. The other cases set
        // 銘柄No to 3, which proves that a good line is still read beside bad ones; their lines with
        // 7 have broken keys and must not change the name column from 5.
        const struct {
            const char* what;
            QByteArray bytes;
            int no;
            int name;
        } cases[] = {
            {"0 bytes", "", 4, 5},
            {"NUL bytes",
             bytesOf("[SBI]\r\n") + textio::encodeCodePage932(QStringLiteral("銘柄No=3")) +
                 bytesOf("\0\r\n") + textio::encodeCodePage932(QStringLiteral("銘")) +
                 bytesOf("\0") + textio::encodeCodePage932(QStringLiteral("柄=7\r\n")),
             3, 5},
            {"invalid code page 932 bytes",
             "[SBI]\r\n\x81\x7F\xA0\xFD=1\r\n" +
                 textio::encodeCodePage932(QStringLiteral("銘柄No=3\r\n")) + "\xFD\x81=7\r\n",
             3, 5},
        };
        for (const auto& c : cases) {
            writeBytes(settingsPath(), c.bytes);
            NextMessageBox answer(NextMessageBox::pressOk());
            openWindow();
            QCOMPARE(form()->no, c.no);
            QCOMPARE(form()->name, c.name);
            form()->close();
            QVERIFY2(!answer.seen().shown, c.what);
            destroyWindow();
            // What was written at close is read back the same.
            openWindow();
            QCOMPARE(form()->no, c.no);
            QCOMPARE(form()->name, c.name);
            // No case sets this column, so it must come through the write and the second read with
            // its value of 35.
            QCOMPARE(form()->haitou, 35);
            destroyWindow();
        }
    }

    void exportsOfAnyContent() {
        const QByteArray huge(kHugeLineBytes, 'n');
        // The length is given as 8 bytes. Six of them are no characters and become U+FFFD, one
        // each; the comma and 0x7F stay. The name is quoted in the export, so its comma does not
        // split the field.
        const QByteArray badName("\x81,\xA0\x80\xFD\xFF\x81\x7F", 8);
        // In the first NUL case the line is cut inside the name and is left with 6 fields, 0 to 5,
        // while the import asks for field 8: hence the numbers in the message.
        const struct {
            const char* what;
            QByteArray bytes;
            QString message;       // empty: the import goes through
            QStringList firstRow;  // kColNumber to kColDividendPerShare of row 1 after an import
        } cases[] = {
            {"0 bytes", "", {}, {}},
            {"NUL bytes end a line before the last position",
             "header\r\n" + exportLineBytes({"7203", bytesOf("a\0b"), "100", "2500", "60"}),
             QStringLiteral(
                 "リストのインデックスが範囲を超えています (8).  TStringList 範囲は 0..5 です"),
             {}},
            {"NUL bytes after the last position",
             bytesOf("header\0\r\n") + exportLineBytes({"7203", "a", "100", "2500", "60"}) +
                 bytesOf(",\0x"),
             {},
             {"1", "7203", "a", "100", "2500", "60"}},
            {"invalid code page 932 bytes",
             "header\xFF\r\n" +
                 exportLineBytes({"7203", "\"" + badName + "\"", "100", "\"2,500\"", "60"}),
             {},
             {"1", "7203", kReplacement + u',' + QString(5, kReplacement) + u'\x7F', "100", "2500",
              "60"}},
            {"a line of tens of megabytes",
             "header\r\n" + exportLineBytes({"7203", huge, "100", "2500", "60"}) + "\r\n",
             {},
             {"1", "7203", QString::fromLatin1(huge), "100", "2500", "60"}},
        };
        const QString exportPath = dataFile(QStringLiteral("export.csv"));
        openWindow();
        for (const auto& c : cases) {
            writeBytes(exportPath, c.bytes);
            // One window serves all the cases, so the table is filled again each time and does not
            // start from the import before.
            fillCodes(grid(), 3);
            const holdings::HoldingsGrid before = grid();
            NextFileDialog dialog(exportPath);
            NextMessageBox answer(NextMessageBox::pressOk());
            click("ReadCsvBtn");
            QVERIFY2(dialog.shown(), c.what);
            // A refused import must leave the rows and codes as they were in the copy taken before
            // it.
            if (!c.message.isEmpty()) {
                QCOMPARE(boxText(answer), errorBoxText(c.message));
                QCOMPARE(grid().RowCount(), before.RowCount());
                QCOMPARE(columnTexts(grid(), holdings::kColCode),
                         columnTexts(before, holdings::kColCode));
                continue;
            }
            QVERIFY2(!answer.seen().shown, qPrintable(answer.seen().text));
            QCOMPARE(grid().Cells(holdings::kColCode, 0), QStringLiteral("銘柄No"));
            // An export without holdings still replaces the table: the three codes are gone and
            // the heading row is left.
            QCOMPARE(grid().RowCount(), c.firstRow.isEmpty() ? 1 : 2);
            if (!c.firstRow.isEmpty()) {
                QCOMPARE(rowTexts(grid(), 1).mid(0, 6), c.firstRow);
                // The import fits the name column to the wider of the default width and the name's
                // text, plus 10; the case with the huge name takes this to its extreme.
                QCOMPARE(grid().ColWidths(2),
                         std::max(grid().DefaultColWidth(),
                                  gridView()->textWidth(c.firstRow[holdings::kColName])) +
                             10);
            }
            form()->repaint();
        }
    }

    void anExportThatChangesAfterItWasChosen() {
        const QString exportPath = dataFile(QStringLiteral("export.csv"));
        const struct {
            const char* what;
            // NextFileDialog runs this once the dialog has taken the path and before the import
            // goes on, so the file existed when chosen and is different when opened.
            std::function<void()> change;
            int reason;
        } cases[] = {
            {"removed", [&] { QFile::remove(exportPath); }, ENOENT},
            {"replaced by a folder",
             [&] {
                 // The file has to go first, as mkdir() fails while the name is taken.
                 QFile::remove(exportPath);
                 QDir().mkdir(exportPath);
             },
             EISDIR},
        };
        openWindow();
        for (const auto& c : cases) {
            writeBytes(exportPath,
                       "header\r\n" + exportLineBytes({"7203", "a", "100", "2500", "60"}));
            fillCodes(grid(), 3);
            // A width set by hand, which a successful import would be free to change; finding 300
            // again shows that the failed one stopped before touching the columns.
            grid().setColWidths(1, 300);
            NextFileDialog dialog(exportPath, c.change);
            NextMessageBox answer(NextMessageBox::pressOk());
            click("ReadCsvBtn");
            QVERIFY2(dialog.shown(), c.what);
            QCOMPARE(boxText(answer),
                     errorBoxText(textio::cannotOpenError(exportPath, c.reason).message()));
            QCOMPARE(columnTexts(grid(), holdings::kColCode), (QStringList{"C1", "C2", "C3"}));
            QCOMPARE(grid().ColWidths(1), 300);
            // Clears away the folder that the second case made; after the first there is nothing
            // to remove, and the call just returns false.
            QDir().rmdir(exportPath);
        }
    }
};

QTEST_MAIN(FileFaultsTest)
#include "file_faults_test.moc"
