/*
 * Sends keys, clipboard text and drops to an open main window, then checks the grid, the saved
 * holdings file and the message boxes. A test writes its files into a fresh folder before it opens
 * the window, which loads the holdings table from there. Answers to message boxes and file dialogs
 * are set up before the action that may open them. The tests that compare the two ways of
 * importing run the same files twice, by dialog and by drop, each time in a new window, and hold
 * one result against the other.
 */
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrl>

#include "desktop_test_helpers.h"
#include "grid_test_helpers.h"
#include "message_boxes.h"
#include "window_fixture.h"

namespace {

// What a row of shortcuts_data() expects to happen. The switch in shortcuts() picks its checks by
// this value, so a new value needs a case there, or its rows would check little more than the
// tooltip.
enum class Effect { Saved, ImportDialog, Calculated, RowInserted, DeletionAsked };

QString clipboardText() {
    return QGuiApplication::clipboard()->text();
}

void setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace

// The keyboard shortcuts, copy and paste with spreadsheets, and a broker export dropped
// on the window, as a user meets them.
class DesktopKeysTest : public WindowFixture {
    Q_OBJECT

    void openWithStartTable() {
        // The table has to be on disk before the window opens. The tests then find row 0 with the
        // headings and rows 1 to 4 with holdings, a RowCount() of 5.
        writeBytes(holdingsPath(), startTableBytes());
        openWindow();
    }

    QStringList rowOf(int row) { return rowTexts(grid(), row); }

    // The table and the column widths after importing `exportBytes`, by the dialog or
    // by a drop, in a window of its own over the start table; what the window showed.
    struct ImportSeen {
        QByteArray saved;
        QList<int> widths;
        MessageBoxSeen box;
    };
    ImportSeen importInFreshWindow(const QByteArray& exportBytes, bool byDrop) {
        return importInFreshWindow(QList<QByteArray>{exportBytes}, byDrop);
    }
    // The same for several files at once, in their order.
    ImportSeen importInFreshWindow(const QList<QByteArray>& files, bool byDrop) {
        // Each import gets its own folder, although init() has already made one. A test that
        // imports twice must call removeWindowAndFolder() in between. The window of the last
        // import stays open, so the caller can still look at grid().
        startInFreshFolder();
        QStringList paths;
        QList<QUrl> urls;
        for (qsizetype i = 0; i < files.size(); ++i) {
            // A single file is export.csv, while several are numbered from 1: two files become
            // export1.csv and export2.csv. The detail text expected for a line that ends the
            // import relies on the second name.
            paths << dataFile(files.size() == 1 ? QStringLiteral("export.csv")
                                                : QStringLiteral("export%1.csv").arg(i + 1));
            urls << QUrl::fromLocalFile(paths.last());
            writeBytes(paths.last(), files[i]);
        }
        openWithStartTable();
        ImportSeen seen;
        {
            // The answer is set up before the import, since a modal box would otherwise hold up
            // the drop or the click. The block ends its life before the save below, and what it
            // saw is copied into the result first.
            NextMessageBox box(NextMessageBox::pressOk());
            if (byDrop) {
                dropUrls(form(), urls);
            } else {
                // One path and a list of paths use different constructors of NextFileDialog, so
                // the test with one file and the test with several each choose files in their own
                // way. It must exist before the click that opens the dialog.
                NextFileDialog dialog =
                    paths.size() == 1 ? NextFileDialog(paths.first()) : NextFileDialog(paths);
                click(QStringLiteral("ReadCsvBtn"));
            }
            seen.box = box.seen();
        }
        for (int c = 0; c < grid().ColCount(); ++c)
            seen.widths << grid().ColWidths(c);
        // Saving through the button turns the whole imported table into bytes, so two imports can
        // be compared in one step. The widths are read before it, straight after the import.
        click(QStringLiteral("SaveBtn"));
        seen.saved = readBytes(holdingsPath());
        return seen;
    }

private slots:
    void init() { startInFreshFolder(); }
    void cleanup() { removeWindowAndFolder(); }

    // --- Shortcuts -------------------------------------------------------------------

    void shortcuts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("whileEditing");
        QTest::addColumn<Effect>("effect");
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        const Qt::KeyboardModifiers ctrlKeypad = Qt::ControlModifier | Qt::KeypadModifier;
        // Each of the eight shortcuts runs twice, once with the grid at rest and once with a cell
        // editor open, which makes 16 rows. The suffix keeps their names apart.
        for (const bool editing : {false, true}) {
            const char* where = editing ? " while editing" : "";
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s%s", name, where);
            };
            row("Ctrl+S saves") << int(Qt::Key_S) << ctrl << editing << Effect::Saved;
            row("Ctrl+O imports") << int(Qt::Key_O) << ctrl << editing << Effect::ImportDialog;
            row("F9 calculates") << int(Qt::Key_F9) << Qt::KeyboardModifiers() << editing
                                 << Effect::Calculated;
            row("Ctrl++ inserts") << int(Qt::Key_Plus) << ctrl << editing << Effect::RowInserted;
            // On many keyboard layouts the plus sign is itself a shifted key, so Ctrl and plus
            // arrive with Shift as well. The keypad keys likewise carry a modifier of their own,
            // which is why both get separate rows.
            row("Ctrl+Shift++ inserts")
                << int(Qt::Key_Plus) << ctrlShift << editing << Effect::RowInserted;
            row("Ctrl+keypad + inserts")
                << int(Qt::Key_Plus) << ctrlKeypad << editing << Effect::RowInserted;
            row("Ctrl+- deletes") << int(Qt::Key_Minus) << ctrl << editing << Effect::DeletionAsked;
            row("Ctrl+keypad - deletes")
                << int(Qt::Key_Minus) << ctrlKeypad << editing << Effect::DeletionAsked;
        }
    }
    void shortcuts() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, whileEditing);
        QFETCH(Effect, effect);
        openWithStartTable();
        selectCell(*gridView(), holdings::kColShares, 2);
        if (whileEditing) {
            // Typing opens the editor on the selected cell and replaces its 1000 with 3000. The
            // text is not confirmed with Return, so the checks below show whether the shortcut
            // itself works with the typed value.
            QTest::keyClicks(nullptr, QStringLiteral("3000"));
            QVERIFY(gridView()->isEditing());
        }
        const int rowCount = grid().RowCount();
        NextFileDialog dialog(QString{});  // cancels
        NextMessageBox box(NextMessageBox::pressOk());

        pressKey(Qt::Key(key), modifiers);

        const QString shares = whileEditing ? QStringLiteral("3000") : QStringLiteral("1000");
        switch (effect) {
            case Effect::Saved:
                // The expected bytes are the start of row 2 in the file: row number, code, name
                // and shares. While editing, they end in 3000, so the save has to include the text
                // still in the editor.
                QVERIFY(readBytes(holdingsPath())
                            .contains(("2,9432," + QStringLiteral("日本電信電話").toUtf8() + ',' +
                                       shares.toUtf8())));
                QVERIFY(!box.seen().shown);
                break;
            case Effect::ImportDialog:
                QVERIFY(dialog.shown());
                QCOMPARE(grid().RowCount(), rowCount);
                break;
            case Effect::Calculated:
                QVERIFY(control<QLabel>(QStringLiteral("Panel1"))
                            ->text()
                            .startsWith(QStringLiteral("合計配当金額 = ")));
                // The dividend per share in row 2 is 5.2, so 1000 shares give 5200, and the 3000
                // typed in the editor give 15600.
                QCOMPARE(grid().Cells(holdings::kColExpectedDividend, 2),
                         whileEditing ? QStringLiteral("15600") : QStringLiteral("5200"));
                break;
            case Effect::RowInserted:
                QCOMPARE(grid().RowCount(), rowCount + 1);
                // The new row takes the place of the selected one. Row 2 is now blank, and the
                // holding that stood there is in row 3 with its shares, the typed 3000 included.
                QCOMPARE(grid().Cells(holdings::kColCode, 2), QString());
                QCOMPARE(grid().Cells(holdings::kColShares, 3), shares);
                break;
            case Effect::DeletionAsked:
                // The box is answered with OK, so the deletion goes ahead: one row fewer, and the
                // holding 8306 moves up from row 3 to row 2.
                QVERIFY(box.seen().shown);
                QCOMPARE(box.seen().text, QStringLiteral("選択行を削除しますか？"));
                QCOMPARE(grid().RowCount(), rowCount - 1);
                QCOMPARE(grid().Cells(holdings::kColCode, 2), QStringLiteral("8306"));
                break;
        }
        // The buttons' hints stay as they were.
        QCOMPARE(control(QStringLiteral("SaveBtn"))->toolTip(),
                 QStringLiteral("Kabuledger.csvとして保存"));
    }

    // --- Copy and paste ----------------------------------------------------------------

    void copyThenPasteBack() {
        openWithStartTable();
        selectCell(*gridView(), 1, 1);
        pressKey(Qt::Key_Right, Qt::ShiftModifier);
        pressKey(Qt::Key_Down, Qt::ShiftModifier);
        pressKey(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboardText(), QStringLiteral("7203\tトヨタ自動車\n9432\t日本電信電話\n"));

        selectCell(*gridView(), 5, 3);
        pressKey(Qt::Key_V, Qt::ControlModifier);
        // Three columns are read although two were pasted: column 7 must keep its blank. The
        // copied text ends with a line break, which must not count as a third row, so the
        // selection checked below ends at row 4.
        QCOMPARE(rowOf(3).mid(5, 3),
                 (QStringList{"7203", QStringLiteral("トヨタ自動車"), QStringLiteral(" ")}));
        QCOMPARE(rowOf(4).mid(5, 3),
                 (QStringList{"9432", QStringLiteral("日本電信電話"), QStringLiteral(" ")}));
        // The pasted cells are selected, the current cell where the paste began.
        QCOMPARE(grid().Selection(), (holdings::GridRect{5, 3, 6, 4}));
        QCOMPARE(asPoint(grid().current()), QPoint(5, 3));

        // One step.
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        // The holdings file gave each empty field a blank.
        QCOMPARE(rowOf(3).mid(5, 2), (QStringList{"41", " "}));
        QCOMPARE(rowOf(4).mid(5, 2), (QStringList{"194", " "}));
    }

    void pastingPastTheLastRowAddsNumberedRows() {
        openWithStartTable();
        // Column 10 is the last but one and row 4 the last row. Of the three fields in the first
        // line, only a and b fit, and the other two lines need new rows 5 and 6, giving a
        // RowCount() of 7.
        selectCell(*gridView(), 10, 4);
        setClipboardText(QStringLiteral("a\tb\tdropped\r\nc\r\n\"line1\nline2\"\td\r\n"));
        pressKey(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(grid().RowCount(), 7);
        QCOMPARE(rowOf(4).mid(10), (QStringList{"a", "b"}));
        QCOMPARE(rowOf(5), (QStringList{"5", "", "", "", "", "", "", "", "", "", "c", ""}));
        QCOMPARE(rowOf(6),
                 (QStringList{"6", "", "", "", "", "", "", "", "", "", "line1line2", "d"}));
        QCOMPARE(columnTexts(grid(), holdings::kColNumber), numbersUpTo(6));
        // A single undo takes back the pasted texts together with the two added rows.
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(grid().RowCount(), 5);
        // The holdings file gave each empty field a blank; it had no account or pay months.
        QCOMPARE(rowOf(4).mid(8), (QStringList{" ", "memo", "", ""}));
    }

    void pastingNothingChangesNothing() {
        openWithStartTable();
        setClipboardText(QString());
        pressKey(Qt::Key_V, Qt::ControlModifier);
        NextMessageBox none(NextMessageBox::clickStandardButton(QMessageBox::Cancel));
        // Closing is the check here: with unsaved changes the window would ask first, so no box
        // means that the paste changed nothing.
        form()->close();
        QVERIFY(!none.seen().shown);
    }

    // While a cell is being edited, copy and paste are the line edit's.
    void copyAndPasteInTheEditorActOnItsText() {
        openWithStartTable();
        selectCell(*gridView(), 2, 1);
        pressKey(Qt::Key_Return);  // edits with the whole text selected
        pressKey(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboardText(), QStringLiteral("トヨタ自動車"));

        setClipboardText(QStringLiteral("x\ty\nz"));
        pressKey(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(gridView()->isEditing());
        // The tab stays in the text and the line break is dropped. A paste into the grid would
        // instead have put y into the shares of row 1 and z into the name of row 2, which the next
        // two checks rule out.
        QCOMPARE(grid().Cells(holdings::kColName, 1), QStringLiteral("x\tyz"));
        QCOMPARE(grid().Cells(holdings::kColShares, 1), QStringLiteral("100"));
        QCOMPARE(grid().Cells(holdings::kColName, 2), QStringLiteral("日本電信電話"));
    }

    // --- Drop --------------------------------------------------------------------------

    void aDroppedExportImportsAsTheDialogDoes_data() {
        QTest::addColumn<QByteArray>("exportBytes");
        QTest::newRow("whole export") << brokerExportBytes(threeHoldings());
        QTest::newRow("ended by a total line") << brokerExportBytes(threeHoldings(), true);
        QTest::newRow("first holding unreadable") << brokerExportBytes({}, true);
        QTest::newRow("保有証券一覧") << holdingsListBytes(fourHoldingsToDownload());
        QTest::newRow("保有証券一覧 ended by a short line")
            << holdingsListBytes(fourHoldingsToDownload(), {QStringLiteral("\"9984\",\"x\",1,")});
        QTest::newRow("ポートフォリオ一覧") << portfolioBytes(fourHoldingsToDownload());
    }
    void aDroppedExportImportsAsTheDialogDoes() {
        QFETCH(QByteArray, exportBytes);
        const ImportSeen byDialog = importInFreshWindow(exportBytes, false);
        // The first window and its folder must go before the second import, so that both begin
        // with the same start table and neither sees the other's saved file.
        removeWindowAndFolder();
        const ImportSeen byDrop = importInFreshWindow(exportBytes, true);
        QCOMPARE(byDrop.saved, byDialog.saved);
        QCOMPARE(byDrop.widths, byDialog.widths);
        QCOMPARE(byDrop.box.shown, byDialog.box.shown);
        QCOMPARE(byDrop.box.text, byDialog.box.text);
        QCOMPARE(byDrop.box.detailedText, byDialog.box.detailedText);
    }

    void aDroppedExportIsImported() {
        const QString exportPath = dataFile(QStringLiteral("export.csv"));
        writeBytes(exportPath, brokerExportBytes(threeHoldings()));
        openWithStartTable();
        QVERIFY(dropUrls(form(), {QUrl::fromLocalFile(exportPath)}));
        QCOMPARE(grid().RowCount(), 4);
        QCOMPARE(columnTexts(grid(), holdings::kColCode), (QStringList{"6758", "7974", "9984"}));
    }

    // Files of both brokers at once, picked in the dialog or dropped: their holdings in
    // the order given, the dividends kept by code, and a line that ends the import named
    // with its file, in the same box either way.
    void severalFilesImportAsOneByTheDialogAndByADrop_data() {
        QTest::addColumn<QList<QByteArray>>("files");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("dividends");
        QTest::addColumn<bool>("endedEarly");
        // Codes in the start table bring their dividend along, 60 for 7203 and 5.2 for 9432; 130A
        // and 4502 are not in it and stay empty. Holdings of the same code are not merged: 7203
        // appears three times, each time with 60.
        const QByteArray list = holdingsListBytes(fourHoldingsToDownload());
        const QByteArray elsewhere = allHoldingsBytes(twoHoldingsElsewhere());
        QTest::newRow("a 保有証券一覧 and all holdings of the second broker")
            << QList<QByteArray>{list, elsewhere}
            << QStringList{"7203", "130A", "9432", "7203", "7203", "4502"}
            << QStringList{"60", "", "5.2", "60", "60", ""} << false;
        QTest::newRow("the same files the other way round")
            << QList<QByteArray>{elsewhere, list}
            << QStringList{"7203", "4502", "7203", "130A", "9432", "7203"}
            << QStringList{"60", "", "60", "", "5.2", "60"} << false;
        QTest::newRow("Japanese stocks of the second broker and a ポートフォリオ一覧")
            << QList<QByteArray>{japaneseStocksBytes(twoHoldingsElsewhere()),
                                 portfolioBytes(fourHoldingsToDownload())}
            << QStringList{"7203", "4502", "7203", "130A", "9432", "7203"}
            << QStringList{"60", "", "60", "", "5.2", "60"} << false;
        // The export of fixed columns brings its own dividends.
        QTest::newRow("a short line in the second file")
            << QList<QByteArray>{brokerExportBytes(threeHoldings()),
                                 allHoldingsBytes(twoHoldingsElsewhere(),
                                                  QStringLiteral("\"国内株式\",\"9999\""))}
            << QStringList{"6758", "7974", "9984", "7203", "4502"}
            << QStringList{"100", "200", "44", "60", ""} << true;
    }
    void severalFilesImportAsOneByTheDialogAndByADrop() {
        QFETCH(QList<QByteArray>, files);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, dividends);
        QFETCH(bool, endedEarly);
        const ImportSeen byDialog = importInFreshWindow(files, false);
        QCOMPARE(byDialog.box.shown, endedEarly);
        // These two checks read the window that the dialog import left open, so they must come
        // before it is removed. The drop is then covered by comparing its saved bytes with the
        // dialog's.
        QCOMPARE(columnTexts(grid(), holdings::kColCode), codes);
        QCOMPARE(columnTexts(grid(), holdings::kColDividendPerShare), dividends);
        // The box of a line that ends the import names the second file of its own folder.
        const auto lineDetail = [&](const ImportSeen& seen) {
            return seen.box.shown ? dataFile(QStringLiteral("export2.csv")) +
                                        QStringLiteral("\n行 11: \"国内株式\",\"9999\"")
                                  : QString();
        };
        // The detail holds the full path of the file, so it has to be worked out while the folder
        // of the dialog import is still the current one. The drop's detail is built later, from
        // its own folder.
        const QString dialogDetail = lineDetail(byDialog);
        removeWindowAndFolder();
        const ImportSeen byDrop = importInFreshWindow(files, true);
        QCOMPARE(byDrop.saved, byDialog.saved);
        QCOMPARE(byDrop.box.shown, byDialog.box.shown);
        QCOMPARE(byDrop.box.text, byDialog.box.text);
        QCOMPARE(byDialog.box.detailedText, dialogDetail);
        QCOMPARE(byDrop.box.detailedText, lineDetail(byDrop));
    }

    void dropsThatAreNoOneFileAreRefused_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        // One web address is enough to refuse the whole drop: the local file beside it is not
        // imported on its own.
        QTest::newRow("a file and a web address")
            << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a")),
                           QUrl(QStringLiteral("https://example.com/export.csv"))};
        QTest::newRow("a web address")
            << QList<QUrl>{QUrl(QStringLiteral("https://example.com/export.csv"))};
        QTest::newRow("nothing") << QList<QUrl>{};
    }
    void dropsThatAreNoOneFileAreRefused() {
        QFETCH(QList<QUrl>, urls);
        openWithStartTable();
        const QStringList codes = columnTexts(grid(), holdings::kColCode);
        NextMessageBox box(NextMessageBox::pressOk());
        // A refusal is silent: dropUrls() returns false, no box appears and the codes in the table
        // stay as they were.
        QVERIFY(!dropUrls(form(), urls));
        QVERIFY(!box.seen().shown);
        QCOMPARE(columnTexts(grid(), holdings::kColCode), codes);
    }
};

QTEST_MAIN(DesktopKeysTest)
#include "desktop_keys_test.moc"
