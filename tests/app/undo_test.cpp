/*
 * Drives the real window with simulated keys, clicks, drops and dialog answers, and judges the
 * outcome by the bytes of the saved holdings file, the grid's selection and the total labels. Test
 * tables name an action; prepare() moves the selection for it and act() carries it out, so a test
 * can record the state between the two. Dialogs block the call that opens them, so an object
 * holding the answer is created before the click, key or close that brings them up. Every test
 * starts with an empty data folder and no window, and calls openWindow() after putting in place
 * the files that the window should find.
 */
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QUrl>
#include <memory>
#include <optional>

#include "desktop_test_helpers.h"
#include "grid_test_helpers.h"
#include "ledger/qt_translations.h"
#include "message_boxes.h"
#include "textio/file_error.h"
#include "window_fixture.h"

namespace {

// The ways of changing the table, used as test data. A new value needs a case in act(), which has
// no default and would otherwise do nothing; prepare() needs one only when the action depends on a
// particular selection.
enum class Action {
    TypedIntoACell,
    RowsInserted,
    RowsDeleted,
    EveryRowDeleted,
    Imported,
    ImportEndedByATotalLine,
    ImportedTheHeaderAlone,
    ImportedAHoldingsList,
    HoldingsListEndedByAShortLine,
    Dropped,
    DroppedAPortfolio,
    ImportedFilesOfBothBrokers,
    DroppedTwoFiles,
    Calculated,
    Sorted,
    SortedByTheNumberColumn,
    Pasted,
    PastedPastTheLastRow,
    PayMonthsTyped,
};

// Ways to answer the question at close. The last three are different gestures that must all leave
// the window open.
enum class Answer { Save, Discard, Cancel, Escape, BoxClosed };
// What follows the action before the window is closed. SaveUndoRedo saves first, then steps away
// from the saved state and back to it.
enum class Then { Nothing, Undo, Save, SaveUndoRedo };

NextMessageBox::Answer answerFor(Answer answer) {
    switch (answer) {
        case Answer::Save:
            return NextMessageBox::clickStandardButton(QMessageBox::Save);
        case Answer::Discard:
            return NextMessageBox::clickStandardButton(QMessageBox::Discard);
        case Answer::Cancel:
            return NextMessageBox::clickStandardButton(QMessageBox::Cancel);
        case Answer::Escape:
            return NextMessageBox::pressKey(Qt::Key_Escape);
        case Answer::BoxClosed:
            return NextMessageBox::closeWindow();
    }
    // Reached only by a value that is no enumerator; the switch returns for all five.
    return {};
}

// The text Qt gives a standard button in the language in use.
QString standardButtonText(QMessageBox::StandardButton which) {
    // The box is never shown. It serves to have Qt create the button, so that expected texts match
    // whatever translation is installed instead of being spelled out here.
    QMessageBox probe;
    probe.setStandardButtons(which);
    return probe.button(which)->text();
}

}  // namespace

// Undo and redo of every change of the table, and the question when the window closes
// with changes that are not saved, through the window as a user meets them.
class UndoTest : public WindowFixture {
    Q_OBJECT

    // Saves with Ctrl+S and returns the holdings file's bytes.
    QByteArray saveByKeyboard() {
        // The save must have finished when the key press returns, since the file is read straight
        // after it. If there is no file, readBytes() returns a marker text, which cannot be
        // mistaken for a saved table.
        pressKey(Qt::Key_S, Qt::ControlModifier);
        return readBytes(holdingsPath());
    }

    // Where the user goes before the action: moving around is no step of its own.
    void prepare(Action action) {
        // Cells are given as column, then row, with row 0 holding the captions. So 2, 3 is the
        // third holding's name.
        switch (action) {
            case Action::TypedIntoACell:
                selectCell(*gridView(), 2, 3);
                return;
            case Action::RowsInserted:
                selectCell(*gridView(), 2, 2);
                // Extends the selection from row 2 to row 3, so that the insertion works on a
                // selection of two rows.
                pressKey(Qt::Key_Down, Qt::ShiftModifier);
                return;
            case Action::RowsDeleted:
                selectCell(*gridView(), 4, 2);
                pressKey(Qt::Key_Down, Qt::ShiftModifier);
                // Makes the selection two columns wide as well as two rows high (columns 2 to 3,
                // rows 4 to 5): deleting must take whole rows, whatever columns are selected.
                pressKey(Qt::Key_Right, Qt::ShiftModifier);
                return;
            case Action::EveryRowDeleted:
                selectCell(*gridView(), 1, 1);
                // Extends the selection from the first cell below the captions to the last cell of
                // the grid.
                pressKey(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
                return;
            case Action::Pasted:
                selectCell(*gridView(), 2, 2);
                return;
            case Action::PastedPastTheLastRow:
                // The four lines that act() pastes here start at row 8 and so reach to row 11.
                selectCell(*gridView(), 8, 3);
                return;
            case Action::PayMonthsTyped:
                selectCell(*gridView(), holdings::kColPayMonths, 3);
                return;
            // The other actions do not depend on a selection made here and keep the one the test
            // has set.
            default:
                return;
        }
    }

    void act(Action action) {
        const QString exportPath = dataFile(QStringLiteral("export.csv"));
        switch (action) {
            case Action::TypedIntoACell:
                // Without a widget, QTest sends each key to whatever has the focus at that moment.
                // The first key can therefore open the cell's editor and the following ones land
                // in it.
                QTest::keyClicks(nullptr, QStringLiteral("Mitsubishi UFJ"));
                pressKey(Qt::Key_Return);
                return;
            case Action::RowsInserted:
                click(QStringLiteral("InsertBtn"));
                return;
            case Action::RowsDeleted:
            case Action::EveryRowDeleted: {
                // Deleting asks for confirmation. The braces keep the answer alive until the click
                // returns, and they are required, because a later case label may not jump over its
                // initialisation.
                NextMessageBox answer(NextMessageBox::pressOk());
                click(QStringLiteral("DelBtn"));
                return;
            }
            case Action::Imported: {
                writeBytes(exportPath, brokerExportBytes(threeHoldings()));
                NextFileDialog dialog(exportPath);
                click(QStringLiteral("ReadCsvBtn"));
                return;
            }
            case Action::ImportEndedByATotalLine: {
                // The extra line makes the import end with an error box, yet the rows read before
                // it must stay as an undoable change: eachChangeUndoneAndRedone() requires the
                // saved file to differ.
                writeBytes(exportPath, brokerExportBytes(threeHoldings(), true));
                NextFileDialog dialog(exportPath);
                NextMessageBox error(NextMessageBox::pressOk());
                click(QStringLiteral("ReadCsvBtn"));
                return;
            }
            case Action::ImportedTheHeaderAlone: {
                // No holding: the header's row is the only one, and no longer fixed.
                writeBytes(exportPath, brokerExportBytes({}));
                NextFileDialog dialog(exportPath);
                click(QStringLiteral("ReadCsvBtn"));
                return;
            }
            case Action::ImportedAHoldingsList: {
                writeBytes(exportPath, holdingsListBytes(fourHoldingsToDownload()));
                NextFileDialog dialog(exportPath);
                click(QStringLiteral("ReadCsvBtn"));
                return;
            }
            case Action::HoldingsListEndedByAShortLine: {
                // Adds one line that breaks off after the third field, behind the complete ones.
                // As with the total line, an error box comes up and the import still has to count
                // as a change.
                writeBytes(exportPath, holdingsListBytes(fourHoldingsToDownload(),
                                                         {QStringLiteral("\"9984\",\"x\",1,")}));
                NextFileDialog dialog(exportPath);
                NextMessageBox error(NextMessageBox::pressOk());
                click(QStringLiteral("ReadCsvBtn"));
                return;
            }
            case Action::Dropped:
                // Leaves out the first holding, so the dropped export is not the same as the one
                // imported through the dialog.
                writeBytes(exportPath, brokerExportBytes(threeHoldings().mid(1)));
                dropUrls(form(), {QUrl::fromLocalFile(exportPath)});
                return;
            case Action::DroppedAPortfolio:
                writeBytes(exportPath, portfolioBytes(fourHoldingsToDownload()));
                dropUrls(form(), {QUrl::fromLocalFile(exportPath)});
                return;
            case Action::ImportedFilesOfBothBrokers: {
                const QString second = dataFile(QStringLiteral("elsewhere.csv"));
                writeBytes(exportPath, holdingsListBytes(fourHoldingsToDownload()));
                writeBytes(second, allHoldingsBytes(twoHoldingsElsewhere()));
                // Both files are chosen in one dialog, and the test then expects a single Ctrl+Z
                // to take back the holdings of both.
                NextFileDialog dialog(QStringList{exportPath, second});
                click(QStringLiteral("ReadCsvBtn"));
                return;
            }
            case Action::DroppedTwoFiles: {
                const QString second = dataFile(QStringLiteral("elsewhere.csv"));
                writeBytes(exportPath, brokerExportBytes(threeHoldings()));
                writeBytes(second, allHoldingsBytes(twoHoldingsElsewhere()));
                dropUrls(form(), {QUrl::fromLocalFile(exportPath), QUrl::fromLocalFile(second)});
                return;
            }
            case Action::Calculated:
                pressKey(Qt::Key_F9);
                return;
            case Action::Sorted:
                // Row 0 is the caption row: clicking a caption sorts by that column.
                clickCell(*gridView(), holdings::kColShares, 0);
                return;
            case Action::SortedByTheNumberColumn:
                // Here the click is on a cell of row 3, not on the caption.
                clickCell(*gridView(), holdings::kColNumber, 3);
                return;
            case Action::Pasted:
                // Tabs separate columns and line ends separate rows: two rows of two cells, pasted
                // from column 2, row 2. The last line end closes the second row.
                QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\nc\td\n"));
                pressKey(Qt::Key_V, Qt::ControlModifier);
                return;
            case Action::PastedPastTheLastRow:
                // Lines of unequal length: three cells, one, one, then two. Starting at column 3,
                // the first line covers columns 3 to 5 and the last one columns 3 and 4.
                QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\t3\n4\n5\n6\t7\n"));
                pressKey(Qt::Key_V, Qt::ControlModifier);
                return;
            case Action::PayMonthsTyped:
                QTest::keyClicks(nullptr, QStringLiteral("6/12"));
                pressKey(Qt::Key_Return);
                return;
        }
    }

    void perform(Action action) {
        // Used where nothing has to be recorded in between; eachChangeUndoneAndRedone() calls the
        // two steps itself to save before the change.
        prepare(action);
        act(action);
    }

private slots:
    // QtTest calls init() and cleanup() around every row of a data table too, so no row sees the
    // files or the undo steps of another.
    void init() { startInFreshFolder(); }
    void cleanup() { removeWindowAndFolder(); }

    // --- Every change undone and redone ---------------------------------------------

    void eachChangeUndoneAndRedone_data() {
        QTest::addColumn<Action>("action");
        QTest::newRow("a cell typed into") << Action::TypedIntoACell;
        QTest::newRow("rows inserted") << Action::RowsInserted;
        QTest::newRow("rows deleted") << Action::RowsDeleted;
        QTest::newRow("every row deleted") << Action::EveryRowDeleted;
        QTest::newRow("imported") << Action::Imported;
        QTest::newRow("import ended by a total line") << Action::ImportEndedByATotalLine;
        QTest::newRow("export of its header alone imported") << Action::ImportedTheHeaderAlone;
        QTest::newRow("保有証券一覧 imported") << Action::ImportedAHoldingsList;
        QTest::newRow("保有証券一覧 ended by a short line")
            << Action::HoldingsListEndedByAShortLine;
        QTest::newRow("export dropped") << Action::Dropped;
        QTest::newRow("ポートフォリオ一覧 dropped") << Action::DroppedAPortfolio;
        QTest::newRow("files of both brokers imported") << Action::ImportedFilesOfBothBrokers;
        QTest::newRow("two files dropped") << Action::DroppedTwoFiles;
        QTest::newRow("calculated") << Action::Calculated;
        QTest::newRow("sorted") << Action::Sorted;
        QTest::newRow("sorted by the number column") << Action::SortedByTheNumberColumn;
        QTest::newRow("pasted") << Action::Pasted;
        QTest::newRow("pasted past the last row") << Action::PastedPastTheLastRow;
        QTest::newRow("pay months typed") << Action::PayMonthsTyped;
    }
    // Do it, undo it, save: the file is the one saved before. Redo it, save: the file is
    // the one saved after it.
    void eachChangeUndoneAndRedone() {
        QFETCH(Action, action);
        writeBytes(holdingsPath(), startTableBytes());
        openWindow();
        // Actions without a case in prepare() start from this cell, so undo has a known selection
        // to bring back for them too.
        selectCell(*gridView(), 3, 2);
        prepare(action);
        // The comparison uses what the window itself writes, not the bytes it was opened with, so
        // a difference in formatting between the two cannot disturb the test.
        const QByteArray before = saveByKeyboard();
        const holdings::GridRect selection = grid().Selection();
        const QPoint current = asPoint(grid().current());
        const int rowCount = grid().RowCount();
        const int fixedRows = grid().FixedRows();
        // The total below the table goes and comes back with a calculation, and the total
        // after tax beside it with the total.
        const auto total = [this] {
            return control<QLabel>(QStringLiteral("Panel1"))->text() + u'|' +
                   control<QLabel>(QStringLiteral("AfterTaxTotal"))->text();
        };
        const QString totalBefore = total();

        act(action);
        const QByteArray after = saveByKeyboard();
        // Without this check an action that did nothing would pass, as undo and redo would then
        // have nothing to restore.
        QVERIFY(after != before);
        const holdings::GridRect selectionAfter = grid().Selection();
        const QString totalAfter = total();
        // Must hold in both directions: a calculation changes the totals, and no other action may
        // touch them.
        QCOMPARE(totalAfter != totalBefore, action == Action::Calculated);

        // The table was saved just before, so this also requires that saving keeps the undo steps.
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(grid().RowCount(), rowCount);
        // Matters for the import of a header alone, after which the header row is no longer fixed;
        // undo has to fix it again.
        QCOMPARE(grid().FixedRows(), fixedRows);
        QCOMPARE(grid().Selection(), selection);
        QCOMPARE(asPoint(grid().current()), current);
        // This save comes between undo and redo, so it must not discard the step that Ctrl+Y needs
        // next.
        QCOMPARE(saveByKeyboard(), before);
        QCOMPARE(total(), totalBefore);

        pressKey(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(grid().Selection(), selectionAfter);
        QCOMPARE(saveByKeyboard(), after);
        QCOMPARE(total(), totalAfter);

        pressKey(Qt::Key_Z, Qt::ControlModifier);
        // Ctrl+Shift+Z is the second shortcut for redo and has to lead to the same table as
        // Ctrl+Y.
        pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(saveByKeyboard(), after);

        // Nothing older to undo: the table stays.
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(saveByKeyboard(), before);
    }

    void oneStepPerEditingOfACellNotPerKey() {
        openWindow();
        selectCell(*gridView(), 2, 1);
        QTest::keyClicks(nullptr, QStringLiteral("abc"));
        pressKey(Qt::Key_Return);
        selectCell(*gridView(), 2, 2);
        QTest::keyClicks(nullptr, QStringLiteral("xyz"));
        pressKey(Qt::Key_Down);  // ends the editing too
        QCOMPARE(columnTexts(grid(), holdings::kColName).mid(0, 2), (QStringList{"abc", "xyz"}));

        // One press removes all of "xyz" and leaves "abc": the three keys form one step.
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(columnTexts(grid(), holdings::kColName).mid(0, 2), (QStringList{"abc", ""}));
        // Undo also puts the current cell back to where the editing took place, here column 2, row
        // 2, although Down had moved on from it.
        QCOMPARE(asPoint(grid().current()), QPoint(2, 2));
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(columnTexts(grid(), holdings::kColName).mid(0, 2), (QStringList{"", ""}));
        QCOMPARE(asPoint(grid().current()), QPoint(2, 1));
        pressKey(Qt::Key_Y, Qt::ControlModifier);
        pressKey(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(columnTexts(grid(), holdings::kColName).mid(0, 2), (QStringList{"abc", "xyz"}));
        // Where the editing ended: Down closed the editor, then moved.
        QCOMPARE(asPoint(grid().current()), QPoint(2, 2));
    }

    // While the editor is open, Ctrl+Z is the line edit's own undo.
    void ctrlZInTheEditorUndoesTyping() {
        openWindow();
        selectCell(*gridView(), 2, 1);
        QTest::keyClicks(nullptr, QStringLiteral("old"));
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_F2);
        QTest::keyClicks(nullptr, QStringLiteral("er"));
        QVERIFY(gridView()->isEditing());
        // The grid already holds the text while the editor is open; each key is passed on, not
        // just the finished text. An undo step therefore cannot be tied to a change of the cell
        // alone.
        QCOMPARE(grid().Cells(holdings::kColName, 1), QStringLiteral("older"));
        // The line edit takes back "er" as one piece, and the cell follows it to "old". The editor
        // stays open, so the table's own undo has not run.
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(gridView()->isEditing());
        QCOMPARE(grid().Cells(holdings::kColName, 1), QStringLiteral("old"));
        pressKey(Qt::Key_Return);
        // That editing changed nothing in the end; the step before it is next.
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        // Had the F2 editing left an empty step behind, this press would have used it up and the
        // cell would still read "old".
        QCOMPARE(grid().Cells(holdings::kColName, 1), QString());
    }

    void anActionWhileEditingFollowsTheEditAsItsOwnStep() {
        writeBytes(holdingsPath(), startTableBytes());
        openWindow();
        selectCell(*gridView(), 3, 2);
        QTest::keyClicks(nullptr, QStringLiteral("2000"));
        QVERIFY(gridView()->isEditing());
        // F9 has to close the editor and record its text first, then calculate. The result of
        // 10400 for the 2000 shares just typed shows that order.
        pressKey(Qt::Key_F9);
        QVERIFY(!gridView()->isEditing());
        QCOMPARE(grid().Cells(holdings::kColExpectedDividend, 2), QStringLiteral("10400"));
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        // A single space, not an empty text, is what this cell held before the calculation. The
        // first undo removes the calculation alone, so the 2000 stays until the second.
        QCOMPARE(grid().Cells(holdings::kColExpectedDividend, 2), QStringLiteral(" "));
        QCOMPARE(grid().Cells(holdings::kColShares, 2), QStringLiteral("2000"));
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(grid().Cells(holdings::kColShares, 2), QStringLiteral("1000"));
    }

    // --- The question at close ---------------------------------------------------------

    void closingWithChangesAsks_data() {
        // "closed" says whether the window goes away, "saved" whether a holdings file exists
        // afterwards. Only Save gives both; Discard closes without writing.
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Save") << Answer::Save << true << true;
        QTest::newRow("Don't Save") << Answer::Discard << true << false;
        QTest::newRow("Cancel") << Answer::Cancel << false << false;
        QTest::newRow("Escape") << Answer::Escape << false << false;
        QTest::newRow("box closed") << Answer::BoxClosed << false << false;
    }
    void closingWithChangesAsks() {
        QFETCH(Answer, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        openWindow();
        selectCell(*gridView(), 1, 1);
        // Closing has to count the unfinished text as a change, and Save has to include it in the
        // file.
        QTest::keyClicks(nullptr, QStringLiteral("7203"));  // the editor still open

        NextMessageBox next(answerFor(answer));
        // Returns only after the question has been answered, which is why the answer is set up
        // first and the box is examined afterwards from what was recorded.
        form()->close();

        const MessageBoxSeen& box = next.seen();
        QVERIFY(box.shown);
        QVERIFY(!box.stayedOpen);
        QCOMPARE(box.title, applicationTitle());
        QCOMPARE(box.text, QStringLiteral("変更を保存しますか？"));
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.standardButtons,
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // The buttons are compared by text, so the expected one comes from Qt in the same
        // language.
        QCOMPARE(box.defaultButton, standardButtonText(QMessageBox::Save));
        QCOMPARE(box.escapeButton, standardButtonText(QMessageBox::Cancel));

        QCOMPARE(form()->isVisible(), !closed);
        // The folder started out empty, so the file can exist only if this close has saved it.
        QCOMPARE(QFile::exists(holdingsPath()), saved);
        if (saved)
            QVERIFY(readBytes(holdingsPath()).contains("7203"));
        // The settings are written only when the window really closes.
        QCOMPARE(QFile::exists(settingsPath()), closed);
        if (!closed) {
            // The window object outlives close(), as the fixture owns it, so its grid can still be
            // read. The text typed before the refused close must not be lost.
            QCOMPARE(grid().Cells(holdings::kColCode, 1), QStringLiteral("7203"));
            // Asked again next time.
            NextMessageBox again(answerFor(Answer::Discard));
            form()->close();
            QVERIFY(again.seen().shown);
            QVERIFY(!form()->isVisible());
        }
    }

    void closingWithoutChangesAsksNothing_data() {
        // An empty optional stands for no action at all, just a moved selection.
        QTest::addColumn<std::optional<Action>>("action");
        QTest::addColumn<Then>("then");
        QTest::newRow("only moved around") << std::optional<Action>() << Then::Nothing;
        QTest::newRow("typed, then undone")
            << std::optional<Action>(Action::TypedIntoACell) << Then::Undo;
        QTest::newRow("calculated, then undone")
            << std::optional<Action>(Action::Calculated) << Then::Undo;
        QTest::newRow("typed, then saved")
            << std::optional<Action>(Action::TypedIntoACell) << Then::Save;
        QTest::newRow("sorted, saved, undone, redone")
            << std::optional<Action>(Action::Sorted) << Then::SaveUndoRedo;
    }
    void closingWithoutChangesAsksNothing() {
        QFETCH(std::optional<Action>, action);
        QFETCH(Then, then);
        writeBytes(holdingsPath(), startTableBytes());
        openWindow();
        // Moves and extends the selection after loading. That must not count as a change, in any
        // of the rows.
        selectCell(*gridView(), 2, 3);
        pressKey(Qt::Key_Down, Qt::ShiftModifier);
        if (action)
            perform(*action);
        switch (then) {
            case Then::Nothing:
                break;
            case Then::Undo:
                pressKey(Qt::Key_Z, Qt::ControlModifier);
                break;
            case Then::Save:
                pressKey(Qt::Key_S, Qt::ControlModifier);
                break;
            // The sorted table is the saved one. Undo leaves that state and redo returns to it, so
            // the window must recognise it as saved again; a mark set by every undo or redo would
            // bring up the question here.
            case Then::SaveUndoRedo:
                pressKey(Qt::Key_S, Qt::ControlModifier);
                pressKey(Qt::Key_Z, Qt::ControlModifier);
                pressKey(Qt::Key_Y, Qt::ControlModifier);
                break;
        }

        // No box is expected. Should one appear, Cancel answers it, so the test fails at the
        // checks below instead of waiting for ever.
        NextMessageBox next(NextMessageBox::clickStandardButton(QMessageBox::Cancel));
        form()->close();
        QVERIFY(!next.seen().shown);
        QVERIFY(!form()->isVisible());
        QVERIFY(QFile::exists(settingsPath()));
    }

    void aFailedSaveAtCloseKeepsTheWindowOpen() {
        // A folder where the holdings file should be: the window starts with the
        // captions, and saving cannot replace it.
        QVERIFY(QDir(dataDir()).mkdir(QStringLiteral("Kabuledger.csv")));
        openWindow();
        selectCell(*gridView(), 1, 1);
        QTest::keyClicks(nullptr, QStringLiteral("7203"));
        pressKey(Qt::Key_Return);

        // Declared before the question's handler, which fills it by reference, and kept outside it
        // so that what the error box showed can be read after close() has returned.
        std::unique_ptr<NextMessageBox> error;
        NextMessageBox question([&error](QMessageBox* box) {
            // The second answer is created only now, with the question already up, so that it
            // meets the error box that the click on Save brings.
            error = std::make_unique<NextMessageBox>(NextMessageBox::pressOk());
            QTest::mouseClick(box->button(QMessageBox::Save), Qt::LeftButton);
        });
        form()->close();

        QVERIFY(question.seen().shown);
        // The pointer stays null if the handler never ran, so it is tested before it is used.
        QVERIFY(error && error->seen().shown);
        QCOMPARE(error->seen().icon, QMessageBox::Critical);
        QVERIFY(form()->isVisible());
        // The close was called off, so the settings must not have been written either.
        QVERIFY(!QFile::exists(settingsPath()));
        QCOMPARE(grid().Cells(holdings::kColCode, 1), QStringLiteral("7203"));
    }

    // A failure to write the settings is shown once and the window closes all the same,
    // also after the question.
    void aFailedSettingsFileAfterTheQuestionStillCloses() {
        // A folder with the settings file's name makes creating that file fail with EISDIR, the
        // error whose text is expected below.
        QVERIFY(QDir(dataDir()).mkdir(QStringLiteral("Kabuledger.ini")));
        openWindow();
        selectCell(*gridView(), 1, 1);
        QTest::keyClicks(nullptr, QStringLiteral("7203"));

        std::unique_ptr<NextMessageBox> error;
        NextMessageBox question([&error](QMessageBox* box) {
            error = std::make_unique<NextMessageBox>(NextMessageBox::pressOk());
            // Discard leaves the holdings file out of it: the one error that can follow comes from
            // the settings.
            QTest::mouseClick(box->button(QMessageBox::Discard), Qt::LeftButton);
        });
        form()->close();

        QVERIFY(question.seen().shown);
        QVERIFY(error && error->seen().shown);
        QCOMPARE(error->seen().text,
                 errorBoxText(textio::cannotCreateError(settingsPath(), EISDIR).message()));
        QVERIFY(!form()->isVisible());
    }

    // The program installs Qt's Japanese translations: the buttons speak Japanese.
    void theButtonsAreQtsOwnJapaneseOnes() {
        // The test program has its own main(), so it has to install the translations itself before
        // the box is created.
        ledger::installQtTranslations(*QCoreApplication::instance());
        // scripts/install-deps.sh installs them; without them the buttons would be English.
        QVERIFY2(standardButtonText(QMessageBox::Save) != QStringLiteral("Save"),
                 "Qt's Japanese translations (qt6-translations-l10n) are not installed");
        openWindow();
        selectCell(*gridView(), 1, 1);
        // One typed character is enough of a change to bring up the question.
        QTest::keyClicks(nullptr, QStringLiteral("1"));
        NextMessageBox next(NextMessageBox::clickStandardButton(QMessageBox::Cancel));
        form()->close();
        QVERIFY(next.seen().shown);
        for (const QString& text : next.seen().buttons) {
            // Hiragana, katakana and kanji all lie at or above U+3000, while a shortcut such as
            // "(S)" is plain ASCII. One such character is enough: the first of "保存" is U+4FDD.
            bool japanese = false;
            for (QChar c : text)
                japanese = japanese || c.unicode() >= 0x3000;
            QVERIFY2(japanese, qPrintable(text));
        }
    }
};

// Creates the application object and runs the private slots in the order of their declaration. The
// class is defined in a source file, so moc's output for Q_OBJECT has to be included below it.
QTEST_MAIN(UndoTest)
#include "undo_test.moc"
