/*
 * These tests drive a StringGridView the way a user does, with real mouse, wheel, key and
 * clipboard input, and then check the grid behind it, the signals it raises and the pixels it
 * paints. The helpers build key sequences that can be stored in test tables and replayed, and scan
 * grabbed images for text. Qt Test runs a test once per row of its table, with init() and
 * cleanup() around each run, so a run starts with a new view and grid. Input needs an active
 * window, which init() waits for before a test sends anything. Cells are written as column then
 * row, with row 0 and column 0 normally the fixed ones.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <utility>

#include "grid_test_helpers.h"
#include "string_grid_view.h"

namespace {

using KeyStroke = std::pair<Qt::Key, Qt::KeyboardModifiers>;

// Nothing is sent here: the list only records a press and release for each stroke, and simulate()
// sends them in order later. That is what lets a table row hold the strokes as a value.
QTestEventList keys(std::initializer_list<KeyStroke> strokes) {
    QTestEventList events;
    for (const auto& [key, modifiers] : strokes)
        events.addKeyClick(key, modifiers);
    return events;
}

QTestEventList typed(const QString& text) {
    QTestEventList events;
    events.addKeyClicks(text);
    return events;
}

// Joins two sequences, as in F2 followed by typed text. `first` is taken by value, so appending to
// it leaves the caller's list alone.
QTestEventList operator+(QTestEventList first, const QTestEventList& second) {
    // A QTestEventList deletes its events when it is destroyed, so the events of `second` must be
    // cloned. Sharing the pointers would delete them twice.
    for (QTestEvent* e : second)
        first.append(e->clone());
    return first;
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

// Reports whether a single pixel of `area` differs from `background`. The comparison is exact, so
// a faint antialiased edge counts as ink too. An empty area has no pixels to look at and gives
// false.
bool hasInk(const QImage& image, const QRect& area, const QColor& background) {
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence `<=`.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != background)
                return true;
        }
    }
    return false;
}

// The mouse sequences that must not count as a click on a fixed cell;
// gesturesThatRaiseNoFixedCellClick() plays one per table row.
enum class Gesture { RightButton, ReleasedOnAnotherCell, LeftAndCameBack, StartedOnDataCell };

}  // namespace

class StringGridViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StringGridView> view_;
    holdings::HoldingsGrid& grid() { return view_->grid(); }
    // Finds the line edit among the view's descendants, and gives null if there is none. The one
    // caller checks isEditing() before using the result.
    QLineEdit* editor() { return view_->findChild<QLineEdit*>(); }

    // Makes the cell current as a user would: a click, unless it is current already
    // (a click on the current cell opens the editor).
    void selectCell(int col, int row) {
        if (grid().current() != holdings::GridCoord{col, row})
            clickCell(*view_, col, row);
    }

private slots:
    void init() {
        view_ = std::make_unique<StringGridView>();
        view_->resize(500, 300);
        view_->show();
        view_->activateWindow();
        // Tests that send keys to the focus widget depend on this wait: before the window is
        // active, no widget of the view has the keyboard. If the wait fails, Qt Test skips the
        // test body.
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    }
    // Destroying the view here drops its grid contents, selection and any open editor, so no run
    // can depend on the one before.
    void cleanup() { view_.reset(); }

    // --- Selection -------------------------------------------------------------

    void keysMoveTheCurrentCell_data() {
        // Points hold the column in x and the row in y. `current` is the cell the keys end on, and
        // `anchor` is the opposite corner of the selected range; the two are equal when one cell
        // is selected.
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QTestEventList>("strokes");
        QTest::addColumn<QPoint>("current");
        QTest::addColumn<QPoint>("anchor");
        QTest::newRow("Shift+Down twice from row 3")
            << QPoint(1, 3) << keys({{Qt::Key_Down, kShift}, {Qt::Key_Down, kShift}})
            << QPoint(1, 5) << QPoint(1, 3);
        QTest::newRow("Shift+Up twice from row 5")
            << QPoint(1, 5) << keys({{Qt::Key_Up, kShift}, {Qt::Key_Up, kShift}}) << QPoint(1, 3)
            << QPoint(1, 5);
        // Rows go 3, 4, 5 and back to 4 while the anchor stays on 3, so the range shrinks from its
        // moving end.
        QTest::newRow("Shift+Up shrinks a range at the current end")
            << QPoint(1, 3)
            << keys({{Qt::Key_Down, kShift}, {Qt::Key_Down, kShift}, {Qt::Key_Up, kShift}})
            << QPoint(1, 4) << QPoint(1, 3);
        QTest::newRow("Shift+Right and Shift+Down span a rectangle")
            << QPoint(2, 2) << keys({{Qt::Key_Right, kShift}, {Qt::Key_Down, kShift}})
            << QPoint(3, 3) << QPoint(2, 2);
        // Shift+Down goes from row 3 to 4 and leaves the anchor on 3. The plain Down then moves on
        // from the current row, not from the anchor, so both end on 5.
        QTest::newRow("Down without Shift takes the anchor along")
            << QPoint(2, 3) << keys({{Qt::Key_Down, kShift}, {Qt::Key_Down, kNone}}) << QPoint(2, 5)
            << QPoint(2, 5);
        QTest::newRow("Up stops at the first data row")
            << QPoint(2, 1) << keys({{Qt::Key_Up, kNone}}) << QPoint(2, 1) << QPoint(2, 1);
        QTest::newRow("Left stops at the first data column")
            << QPoint(1, 2) << keys({{Qt::Key_Left, kNone}}) << QPoint(1, 2) << QPoint(1, 2);
        QTest::newRow("End goes to the last column")
            << QPoint(3, 2) << keys({{Qt::Key_End, kNone}}) << QPoint(11, 2) << QPoint(11, 2);
        QTest::newRow("Home goes to the first data column")
            << QPoint(5, 2) << keys({{Qt::Key_Home, kNone}}) << QPoint(1, 2) << QPoint(1, 2);
        QTest::newRow("Ctrl+End goes to the last cell")
            << QPoint(3, 2) << keys({{Qt::Key_End, kCtrl}}) << QPoint(11, 10) << QPoint(11, 10);
        QTest::newRow("Ctrl+Home goes to the first data cell")
            << QPoint(5, 6) << keys({{Qt::Key_Home, kCtrl}}) << QPoint(1, 1) << QPoint(1, 1);
        // Three pages are more than enough for ten rows at this view height, so the result does
        // not depend on how many rows make a page.
        QTest::newRow("Page Down stops at the last row") << QPoint(1, 1)
                                                         << keys({{Qt::Key_PageDown, kNone},
                                                                  {Qt::Key_PageDown, kNone},
                                                                  {Qt::Key_PageDown, kNone}})
                                                         << QPoint(1, 10) << QPoint(1, 10);
        QTest::newRow("Shift+Page Up keeps the anchor and stops at the first row")
            << QPoint(1, 4) << keys({{Qt::Key_PageUp, kShift}, {Qt::Key_PageUp, kShift}})
            << QPoint(1, 1) << QPoint(1, 4);
    }
    void keysMoveTheCurrentCell() {
        QFETCH(QPoint, start);
        QFETCH(QTestEventList, strokes);
        QFETCH(QPoint, current);
        QFETCH(QPoint, anchor);
        fillCodes(grid(), 10);
        selectCell(start.x(), start.y());
        strokes.simulate(view_.get());
        QCOMPARE(asPoint(grid().current()), current);
        QCOMPARE(asPoint(grid().anchor()), anchor);
        // Being current is not enough: the cell must also have a place in the viewport, so the
        // view has to scroll along with the keys.
        QVERIFY(!view_->cellRect(current.x(), current.y()).isEmpty());
    }

    // Shift extends a range with the arrow keys but not with the mouse: the click moves the anchor
    // as well, and the range from row 3 to row 5 is gone.
    void shiftClickAfterARangeLeavesOneCell() {
        fillCodes(grid(), 10);
        selectCell(1, 3);
        keys({{Qt::Key_Down, kShift}, {Qt::Key_Down, kShift}}).simulate(view_.get());
        // The extra parentheses keep the commas inside the braces from being read as separators of
        // the macro's arguments.
        QCOMPARE(grid().Selection(), (holdings::GridRect{1, 3, 1, 5}));
        clickCell(*view_, 2, 7, kShift);
        QCOMPARE(asPoint(grid().current()), QPoint(2, 7));
        QCOMPARE(asPoint(grid().anchor()), QPoint(2, 7));
    }

    // The press alone selects cell (1, 2). Moving to (3, 5) with the button held and releasing
    // there changes neither the current cell nor the anchor.
    void draggingSelectsNothing() {
        fillCodes(grid(), 10);
        QTest::mousePress(view_->viewport(), Qt::LeftButton, kNone, cellCentre(*view_, 1, 2));
        dragTo(*view_, cellCentre(*view_, 3, 5));
        QTest::mouseRelease(view_->viewport(), Qt::LeftButton, kNone, cellCentre(*view_, 3, 5));
        QCOMPARE(asPoint(grid().current()), QPoint(1, 2));
        QCOMPARE(asPoint(grid().anchor()), QPoint(1, 2));
    }

    void wheelMovesTheCurrentRow_data() {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("notches");
        // A notch moves one row, with positive counts going down: from row 1, three notches end on
        // row 4. With five data rows, ten notches from row 2 stop at row 5, and five upward stop
        // at row 1, never on the fixed row.
        QTest::addColumn<int>("row");
        QTest::newRow("three steps down") << 1 << 3 << 4;
        QTest::newRow("stops at the last row") << 2 << 10 << 5;
        QTest::newRow("one step up") << 3 << -1 << 2;
        QTest::newRow("stops at the first data row") << 2 << -5 << 1;
    }
    void wheelMovesTheCurrentRow() {
        QFETCH(int, startRow);
        QFETCH(int, notches);
        QFETCH(int, row);
        fillCodes(grid(), 5);
        selectCell(3, startRow);
        turnWheel(*view_, notches);
        QCOMPARE(asPoint(grid().current()), QPoint(3, row));
        QCOMPARE(asPoint(grid().anchor()), QPoint(3, row));
    }

    // Shift+Down twice leaves the range from row 2 to row 4. One notch moves the current row to 5
    // and collapses the range there, as a plain Down would.
    void wheelTakesTheAnchorAlong() {
        fillCodes(grid(), 10);
        selectCell(1, 2);
        keys({{Qt::Key_Down, kShift}, {Qt::Key_Down, kShift}}).simulate(view_.get());
        turnWheel(*view_, 1);
        QCOMPARE(asPoint(grid().current()), QPoint(1, 5));
        QCOMPARE(asPoint(grid().anchor()), QPoint(1, 5));
    }

    // Guards against row positions that go wrong at large counts: the last row must be reachable,
    // have a visible rectangle and still be painted.
    void aMillionRowsAreReachedAndShown() {
        grid().setRowCount(1'000'000);
        QCoreApplication::processEvents();
        QTest::keyClick(view_.get(), Qt::Key_End, kCtrl);
        // RowCount() includes row 0, so the last row's index is one less.
        const int last = grid().RowCount() - 1;
        QCOMPARE(asPoint(grid().current()), QPoint(11, last));
        QVERIFY(!view_->cellRect(11, last).isEmpty());
        QTest::keyClick(view_.get(), Qt::Key_PageUp);
        QVERIFY(grid().Row() < last);
        QVERIFY(!view_->cellRect(9, grid().Row()).isEmpty());
        QVERIFY(!view_->grab().isNull());
    }

    // --- Fixed cells and column sizing ------------------------------------------

    void fixedCellClickRaisesTheEvent_data() {
        QTest::addColumn<QPoint>("cell");
        QTest::newRow("caption 銘柄") << QPoint(2, 0);
        QTest::newRow("number of row 3") << QPoint(0, 3);
        QTest::newRow("corner") << QPoint(0, 0);
    }
    void fixedCellClickRaisesTheEvent() {
        QFETCH(QPoint, cell);
        fillCodes(grid(), 5);
        // Puts the current cell away from the fixed cells clicked below, so the last two checks
        // can show that such a click moves neither it nor the anchor.
        selectCell(3, 4);
        QSignalSpy clicks(view_.get(), &StringGridView::fixedCellClick);
        clickCell(*view_, cell.x(), cell.y());
        QCOMPARE(clicks.count(), 1);
        // The spy keeps each signal's arguments as a list of variants, here the column and then
        // the row.
        QCOMPARE(clicks.at(0), (QVariantList{cell.x(), cell.y()}));
        QCOMPARE(asPoint(grid().current()), QPoint(3, 4));
        QCOMPARE(asPoint(grid().anchor()), QPoint(3, 4));
    }

    void gesturesThatRaiseNoFixedCellClick_data() {
        QTest::addColumn<Gesture>("gesture");
        QTest::newRow("right button") << Gesture::RightButton;
        QTest::newRow("released on another cell") << Gesture::ReleasedOnAnotherCell;
        QTest::newRow("pointer left the cell and came back") << Gesture::LeftAndCameBack;
        QTest::newRow("press on a data cell") << Gesture::StartedOnDataCell;
    }
    void gesturesThatRaiseNoFixedCellClick() {
        QFETCH(Gesture, gesture);
        fillCodes(grid(), 5);
        QWidget* vp = view_->viewport();
        const QPoint caption = cellCentre(*view_, 2, 0);
        QSignalSpy clicks(view_.get(), &StringGridView::fixedCellClick);
        switch (gesture) {
            case Gesture::RightButton:
                QTest::mouseClick(vp, Qt::RightButton, kNone, caption);
                break;
            case Gesture::ReleasedOnAnotherCell:
                QTest::mousePress(vp, Qt::LeftButton, kNone, caption);
                dragTo(*view_, cellCentre(*view_, 3, 0));
                QTest::mouseRelease(vp, Qt::LeftButton, kNone, cellCentre(*view_, 3, 0));
                break;
            // Press and release are both on the caption, so comparing just those two cells would
            // wrongly accept this gesture. Leaving the cell in between must cancel the click for
            // good.
            case Gesture::LeftAndCameBack:
                QTest::mousePress(vp, Qt::LeftButton, kNone, caption);
                dragTo(*view_, cellCentre(*view_, 2, 2));
                dragTo(*view_, caption);
                QTest::mouseRelease(vp, Qt::LeftButton, kNone, caption);
                break;
            // The reverse case: the release is on the caption, but the press was not.
            case Gesture::StartedOnDataCell:
                QTest::mousePress(vp, Qt::LeftButton, kNone, cellCentre(*view_, 2, 2));
                dragTo(*view_, caption);
                QTest::mouseRelease(vp, Qt::LeftButton, kNone, caption);
                break;
        }
        QCOMPARE(clicks.count(), 0);
    }

    // The spy must count one event for the whole sequence, although it holds two releases over the
    // caption.
    void doubleClickOnAFixedCellRaisesOneEvent() {
        QWidget* vp = view_->viewport();
        const QPoint caption = cellCentre(*view_, 4, 0);
        QSignalSpy clicks(view_.get(), &StringGridView::fixedCellClick);
        // The sequence a window system delivers for a double click.
        QTest::mousePress(vp, Qt::LeftButton, kNone, caption);
        QTest::mouseRelease(vp, Qt::LeftButton, kNone, caption);
        QTest::mouseDClick(vp, Qt::LeftButton, kNone, caption);
        QTest::mouseRelease(vp, Qt::LeftButton, kNone, caption);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0), (QVariantList{4, 0}));
    }

    void draggingAHeaderBoundarySizesTheColumn_data() {
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("taken");
        QTest::newRow("wider by 30") << 30 << true;
        // The row names rely on a starting width of 50: 50 - 48 leaves 2 pixels, which is
        // accepted, and 50 - 49 leaves 1, which is not.
        QTest::newRow("narrowed to 2 pixels") << -48 << true;
        QTest::newRow("narrowed to 1 pixel is refused") << -49 << false;
    }
    void draggingAHeaderBoundarySizesTheColumn() {
        QFETCH(int, delta);
        QFETCH(bool, taken);
        QWidget* vp = view_->viewport();
        const int before = grid().ColWidths(2);
        const QRect caption = view_->cellRect(2, 0);
        // right() is the last pixel inside the cell, so one further is the boundary after column
        // 2, where a press starts sizing instead of a click.
        const QPoint edge(caption.right() + 1, caption.center().y());
        const QPoint target = edge + QPoint(delta, 0);
        QSignalSpy clicks(view_.get(), &StringGridView::fixedCellClick);
        QTest::mousePress(vp, Qt::LeftButton, kNone, edge);
        dragTo(*view_, target);
        QTest::mouseRelease(vp, Qt::LeftButton, kNone, target);
        // A refused width leaves the column as it was; it is not raised to the smallest width
        // allowed.
        QCOMPARE(grid().ColWidths(2), taken ? before + delta : before);
        // The neighbours are compared with column 2's old width, so this also relies on the three
        // columns starting out equally wide.
        QCOMPARE(grid().ColWidths(1), before);
        QCOMPARE(grid().ColWidths(3), before);
        QCOMPARE(clicks.count(), 0);
    }

    // With one row in all, no row is fixed, so a click on (2, 0) selects it like a data cell.
    // Column 0 stays fixed and still raises the event.
    void withoutFixedRowRowZeroIsAnOrdinaryRow() {
        grid().setRowCount(1);
        QCoreApplication::processEvents();
        QSignalSpy clicks(view_.get(), &StringGridView::fixedCellClick);
        clickCell(*view_, 2, 0);
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(asPoint(grid().current()), QPoint(2, 0));
        clickCell(*view_, 0, 0);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0), (QVariantList{0, 0}));
        QTest::keyClicks(view_.get(), QStringLiteral("x"));
        // The click on (0, 0) did not move the current cell, so the typed text goes to column 2 of
        // row 0.
        QCOMPARE(grid().Cells(holdings::kColName, 0), QStringLiteral("x"));
    }

    void droppingTheFixedRowScrollsToTheTopLeft() {
        fillCodes(grid(), 200);
        QCoreApplication::processEvents();
        QTest::keyClick(view_.get(), Qt::Key_End, kCtrl);
        // These two checks make sure the view really was scrolled both ways; without them the
        // final checks could pass on a view that never moved.
        QVERIFY(view_->topRow() > 1);
        QVERIFY(view_->leftCol() > 1);
        grid().setRowCount(1);
        QCoreApplication::processEvents();
        // Row 0 is now an ordinary row and becomes the top one, while the first scrolling column
        // is still 1, because column 0 stays fixed.
        QCOMPARE(view_->topRow(), 0);
        QCOMPARE(view_->leftCol(), 1);
    }

    // --- Editing -----------------------------------------------------------------

    void editing_data() {
        QTest::addColumn<QTestEventList>("strokes");
        // `text` is what cell (2, 2) holds afterwards, even in the rows where the strokes move the
        // current cell elsewhere.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QPoint>("current");
        QTest::addColumn<QPoint>("anchor");
        const QPoint cell(2, 2);
        QTest::newRow("typing replaces the text and writes it at once")
            << typed("123") << "123" << true << cell << cell;
        QTest::newRow("Backspace empties the cell")
            << keys({{Qt::Key_Backspace, kNone}}) << "" << true << cell << cell;
        // F2 and Enter both open the editor, but F2 leaves the old text unselected, so "9" is
        // added to "old". After Enter everything is selected, and typing replaces it.
        QTest::newRow("F2 puts the caret after the text")
            << keys({{Qt::Key_F2, kNone}}) + typed("9") << "old9" << true << cell << cell;
        QTest::newRow("Enter selects the whole text")
            << keys({{Qt::Key_Return, kNone}}) + typed("x") << "x" << true << cell << cell;
        QTest::newRow("Enter in the editor closes it")
            << typed("12") + keys({{Qt::Key_Return, kNone}}) << "12" << false << cell << cell;
        // Each keystroke is already in the grid by the time Escape arrives, so there is no earlier
        // text to return to.
        QTest::newRow("Escape closes it without undoing")
            << typed("55") + keys({{Qt::Key_Escape, kNone}}) << "55" << false << cell << cell;
        // F2 puts the caret after "old" and Left moves it before the "d", giving "olXd". In an
        // open editor Left belongs to the text, while Down and Page Up close the editor and move
        // the current cell.
        QTest::newRow("Left moves the caret")
            << keys({{Qt::Key_F2, kNone}, {Qt::Key_Left, kNone}}) + typed("X") << "olXd" << true
            << cell << cell;
        QTest::newRow("Down moves to the next row") << typed("7") + keys({{Qt::Key_Down, kNone}})
                                                    << "7" << false << QPoint(2, 3) << QPoint(2, 3);
        // The editor closes as with a plain Down, but the anchor stays on the edited cell, so rows
        // 2 and 3 are selected.
        QTest::newRow("Shift+Down extends the selection")
            << typed("7") + keys({{Qt::Key_Down, kShift}}) << "7" << false << QPoint(2, 3) << cell;
        QTest::newRow("Page Up moves up a page")
            << keys({{Qt::Key_F2, kNone}, {Qt::Key_PageUp, kNone}}) << "old" << false
            << QPoint(2, 1) << QPoint(2, 1);
    }
    void editing() {
        QFETCH(QTestEventList, strokes);
        QFETCH(QString, text);
        QFETCH(bool, editing);
        QFETCH(QPoint, current);
        QFETCH(QPoint, anchor);
        fillCodes(grid(), 5);
        grid().setCells(holdings::kColName, 2, QStringLiteral("old"));
        selectCell(2, 2);
        strokes.simulate(nullptr);  // to whichever widget has the focus, as typing does
        QCOMPARE(grid().Cells(holdings::kColName, 2), text);
        QCOMPARE(view_->isEditing(), editing);
        QCOMPARE(asPoint(grid().current()), current);
        QCOMPARE(asPoint(grid().anchor()), anchor);
    }

    // Uses clickCell() directly because selectCell() skips the click on a cell that is already
    // current, and that second click is what opens the editor.
    void pressOnTheCurrentCellOpensTheEditorWithAllSelected() {
        grid().setCells(holdings::kColName, 2, QStringLiteral("old"));
        clickCell(*view_, 2, 2);
        QVERIFY(!view_->isEditing());
        clickCell(*view_, 2, 2);
        QVERIFY(view_->isEditing());
        QCOMPARE(editor()->selectedText(), QStringLiteral("old"));
        QTest::keyClicks(nullptr, QStringLiteral("z"));
        QCOMPARE(grid().Cells(holdings::kColName, 2), QStringLiteral("z"));
    }

    // A line break would end the cell's record in the holdings file, a NUL its line.
    void pastedLineBreaksAndNulsAreDropped() {
        grid().setCells(holdings::kColName, 2, QStringLiteral("old"));
        selectCell(2, 2);
        QGuiApplication::clipboard()->setText(QStringLiteral("12\r\n3") + QChar(u'\0') +
                                              QStringLiteral("4\n"));
        // F2 leaves the caret after "old", so the paste is added there. Of "12", CR, LF, "3", NUL,
        // "4", LF only the four digits remain, which gives "old1234".
        keys({{Qt::Key_F2, kNone}, {Qt::Key_V, kCtrl}}).simulate(nullptr);
        QCOMPARE(grid().Cells(holdings::kColName, 2), QStringLiteral("old1234"));
    }

    void changeByAnOperationClosesTheEditor() {
        fillCodes(grid(), 5);
        selectCell(2, 2);
        QTest::keyClicks(nullptr, QStringLiteral("12"));
        QVERIFY(view_->isEditing());
        // Adding a row changes the grid from outside the editor. The editor must close, yet "12"
        // stays in the cell because typing had already stored it.
        grid().setRowCount(grid().RowCount() + 1);
        QVERIFY(!view_->isEditing());
        QCOMPARE(grid().Cells(holdings::kColName, 2), QStringLiteral("12"));
        // The keyboard is back with the grid: the next key starts a new edit.
        QTest::keyClicks(nullptr, QStringLiteral("5"));
        QVERIFY(view_->isEditing());
        // "5" and not "125": the key started a new edit that replaces the text, as typing on a
        // selected cell does.
        QCOMPARE(grid().Cells(holdings::kColName, 2), QStringLiteral("5"));
    }

    // --- Painting ----------------------------------------------------------------

    void textIsLeftAlignedAndCutAtTheColumnEdge() {
        // Forty wide letters cannot fit the column, so the text must be cut. The single "W" in the
        // shares column is short enough to show which side text is aligned to.
        grid().setCells(holdings::kColCode, 1, QString(40, QLatin1Char('W')));
        grid().setCells(holdings::kColShares, 1, QStringLiteral("W"));
        selectCell(5, 3);  // keeps selection colours away from the cells looked at
        QCoreApplication::processEvents();
        const QImage image = view_->viewport()->grab().toImage();
        const QColor base = view_->palette().color(QPalette::Base);
        const QRect longCell = view_->cellRect(1, 1);
        const QRect shortCell = view_->cellRect(3, 1);
        QVERIFY(hasInk(image, longCell, base));
        // Neither the grid line after the cell nor the next cell shows any of its text.
        const QRect lineAfter(longCell.right() + 1, longCell.top(), 1, longCell.height());
        // The line's own top pixel serves as the background, so the check is that the line has one
        // colour from top to bottom, whatever that colour is.
        QVERIFY(!hasInk(image, lineAfter, image.pixelColor(lineAfter.topLeft())));
        QVERIFY(!hasInk(image, view_->cellRect(2, 1), base));
        // The two adjusted rectangles are the left and the right half of the cell. Ink in the left
        // one alone shows left alignment; centred text would reach into both.
        const int half = shortCell.width() / 2;
        QVERIFY(hasInk(image, shortCell.adjusted(0, 0, -half, 0), base));
        QVERIFY(!hasInk(image, shortCell.adjusted(half, 0, 0, 0), base));
    }

    // An empty header cell of the account or the pay months shows the column's caption,
    // so that a user sees what to type there; one that holds a text shows that.
    void theAddedColumnsShowTheirCaptionsOverAnEmptyHeader() {
        view_->resize(700, 300);
        QCoreApplication::processEvents();
        // Grabs the viewport anew on each call, so it shows the current state, and cuts out one
        // header cell. Images of different sizes are never equal, so equality below also needs
        // equally wide columns.
        const auto header = [this](int col) {
            return view_->viewport()->grab().toImage().copy(view_->cellRect(col, 0));
        };
        // Two ordinary columns with empty headers look the same, which makes the free column a
        // fair picture of a blank header for the next two checks.
        QCOMPARE(header(holdings::kColFree), header(holdings::kColShareOfTotal));
        QVERIFY(header(holdings::kColAccount) != header(holdings::kColFree));
        QVERIFY(header(holdings::kColPayMonths) != header(holdings::kColFree));
        QVERIFY(header(holdings::kColAccount) != header(holdings::kColPayMonths));
        grid().setCells(holdings::kColFree, 0, QStringLiteral("口座"));
        QCoreApplication::processEvents();
        // Writing the same words into an ordinary header must give the same pixels, which proves
        // both the caption's wording and that it is painted like normal header text.
        QCOMPARE(header(holdings::kColAccount), header(holdings::kColFree));
    }
};

// Supplies main() with the application object that widgets need. The generated moc source is
// included after it because the Q_OBJECT class is defined in a .cpp file, not in a header.
QTEST_MAIN(StringGridViewTest)
#include "string_grid_view_test.moc"
