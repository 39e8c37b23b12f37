/*
 * Drives the main window with mouse and key events, then compares grid cells, panel text, message
 * boxes and the selection with literal expected values. Each test calls openWindow() itself, after
 * putting in place any file it needs, because the window's first contents depend on what it finds.
 * The usual path is to fill the grid, click a toolbar button or a cell, and read the grid back.
 * Where a message box will appear, a NextMessageBox is created before the click, since the box is
 * answered while that click is still being handled.
 */
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "grid_test_helpers.h"
#include "message_boxes.h"
#include "window_fixture.h"

namespace {

// A plain value that fits into a test table; deleteAsksFirst() turns it into an action through
// answerFor() just before it clicks.
enum class Answer { OkByEnter, CancelByEscape, CancelClicked, BoxClosed };

NextMessageBox::Answer answerFor(Answer answer) {
    switch (answer) {
        case Answer::OkByEnter:
            return NextMessageBox::pressKey(Qt::Key_Return);
        case Answer::CancelByEscape:
            return NextMessageBox::pressKey(Qt::Key_Escape);
        case Answer::CancelClicked:
            return NextMessageBox::clickButton(QStringLiteral("キャンセル"));
        case Answer::BoxClosed:
            return NextMessageBox::closeWindow();
    }
    // The four enumerators return above, so only a value outside the enum gets here.
    return {};
}

// True as soon as one pixel is not fully transparent. A null pixmap gives an image of size 0 by 0,
// the loops do not run and the result is false, so a missing icon fails the same check as a blank
// one.
bool hasInk(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() > 0)
                return true;
        }
    }
    return false;
}

}  // namespace

// QTest runs each private slot without parameters as a test, and a slot named with the suffix
// _data fills the table for the test of the same name. Such a test runs once per table row and
// reads its values with QFETCH.
class MainWindowTest : public WindowFixture {
    Q_OBJECT

    // Ten data rows; rows `from` to `to` selected with Shift and the arrow keys, the
    // current cell ending in row `to`.
    void selectRowsByKeyboard(int from, int to) {
        fillCodes(grid(), 10);
        clickCell(*gridView(), 1, from);
        const Qt::Key key = to > from ? Qt::Key_Down : Qt::Key_Up;
        // The click already selects row `from`, so the number of key presses is one less than the
        // number of rows: 5 to 3 is two presses of Up. With `from` equal to `to` nothing is
        // pressed and the single cell stays selected.
        for (int i = 0; i < std::abs(to - from); ++i) {
            QTest::keyClick(gridView(), key, Qt::ShiftModifier);
        }
    }

private slots:
    // QTest calls init() before and cleanup() after each test, and for each row of a table too, so
    // no window or holdings file carries over from one row to the next.
    void init() { startInFreshFolder(); }
    void cleanup() { removeWindowAndFolder(); }

    // --- Window and controls ------------------------------------------------------

    void windowAndLayout() {
        openWindow();
        QCOMPARE(form()->objectName(), QStringLiteral("Form1"));
        QCOMPARE(form()->windowTitle(), QStringLiteral("Kabuledger            Ver1.5"));
        QCOMPARE(form()->size(), QSize(830, 520));
        QCOMPARE(form()->pos(), QPoint(0, 0));
        QVERIFY2(form()->testAttribute(Qt::WA_Moved),
                 "placed by the program, not the window system");
        QCOMPARE(form()->font().families(),
                 (QStringList{QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans CJK JP")}));
        QCOMPARE(form()->font().pixelSize(), 12);
        QVERIFY(hasInk(form()->windowIcon().pixmap(32, 32)));

        // Toolbar, grid and panel stack without a gap and fill the form: 44 + 435 + 41 = 520, the
        // height checked above.
        QCOMPARE(control("ToolBar1")->geometry(), QRect(0, 0, 830, 44));
        QCOMPARE(gridView()->geometry(), QRect(0, 44, 830, 435));
        auto* panel = control<QLabel>("Panel1");
        QCOMPARE(panel->geometry(), QRect(0, 479, 830, 41));
        QCOMPARE(panel->text(), QStringLiteral("合計配当金額"));
        QCOMPARE(panel->alignment(), Qt::AlignCenter);
        QCOMPARE(panel->frameShadow(), QFrame::Raised);
        QCOMPARE(panel->font().pixelSize(), 16);
        QCOMPARE(panel->font().families(), form()->font().families());
    }

    void toolButtons_data() {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("glyph");
        QTest::addColumn<QString>("hint");
        QTest::newRow("save") << "SaveBtn" << 0 << 0xE105 << "Kabuledger.csvとして保存";
        QTest::newRow("delete") << "DelBtn" << 31 << 0xF166 << "行を削除";
        QTest::newRow("insert") << "InsertBtn" << 62 << 0xF164 << "行を追加";
        QTest::newRow("calculate") << "CalcBtn" << 93 << 0xE1D0 << "配当金計算";
        // The first four buttons stand edge to edge, 31 pixels apart. This one starts at 132 and
        // not 124, because the 8 pixel separator checked in the next test lies between.
        QTest::newRow("import") << "ReadCsvBtn" << 132 << 0xE19C << "SBIからCSVインポート";
    }
    void toolButtons() {
        QFETCH(QString, objectName);
        QFETCH(int, left);
        QFETCH(int, glyph);
        QFETCH(QString, hint);
        openWindow();
        auto* button = control<QToolButton>(objectName);
        QCOMPARE(button->parentWidget(), control("ToolBar1"));
        QCOMPARE(button->x(), left);
        QCOMPARE(button->size(), QSize(31, 32));
        QVERIFY(control("ToolBar1")->rect().contains(button->geometry()));
        // The table holds the glyph as an int; the button's text must be exactly that one
        // character.
        QCOMPARE(button->text(), QString(QChar(glyph)));
        QCOMPARE(button->toolTip(), hint);
        QVERIFY(hasInk(button->icon().pixmap(24, 24)));
    }

    void separatorBetweenCalculateAndImport() {
        openWindow();
        QWidget* separator = control("ToolButton1");
        QCOMPARE(separator->x(), 124);
        QCOMPARE(separator->width(), 8);
    }

    void tabOrderRunsToolbarGridPanel() {
        openWindow();
        const QStringList expected{"SaveBtn",    "DelBtn",      "InsertBtn", "CalcBtn",
                                   "ReadCsvBtn", "StringGrid1", "Panel1"};
        QStringList order;
        QWidget* w = control("SaveBtn");
        // The focus chain is a ring that also passes through widgets not listed here, which are
        // skipped. The limit of 100 steps ends the walk if too few of the expected names turn up,
        // and the comparison below then fails instead of the loop running forever.
        for (int i = 0; i < 100 && order.size() < expected.size(); ++i, w = w->nextInFocusChain()) {
            if (expected.contains(w->objectName()))
                order << w->objectName();
        }
        QCOMPARE(order, expected);
    }

    // --- Creation -------------------------------------------------------------------

    void withoutHoldingsFileTheCaptionsAreWritten() {
        // The folder is fresh and nothing has been written to it, so the window starts without a
        // holdings file.
        openWindow();
        QCOMPARE(form()->csvfilename, holdingsPath());
        const QStringList captions{
            "",         "銘柄No", "銘柄",  "保有株数", "取得単価", "予想1株配当",
            "予想配当", "利回り", "割合%", "",         "",         ""};
        QCOMPARE(rowTexts(grid(), 0), captions);
        QCOMPARE(grid().RowCount(), 5);
        const QStringList emptyRow(grid().ColCount(), QString());
        for (int r = 1; r < grid().RowCount(); ++r)
            QCOMPARE(rowTexts(grid(), r), emptyRow);
        for (int c = 0; c < grid().ColCount(); ++c)
            QCOMPARE(grid().ColWidths(c), 50);
    }

    void anExistingHoldingsFileLeavesTheCaptionsOut() {
        // An empty file is enough: its existence, not its content, keeps the captions out. It has
        // to be written before the window opens.
        writeBytes(holdingsPath(), QByteArray());
        openWindow();
        QCOMPARE(rowTexts(grid(), 0), QStringList(grid().ColCount(), QString()));
    }

    void brokerColumnDefaults() {
        openWindow();
        QCOMPARE(
            (QList<int>{form()->no, form()->name, form()->kabusu, form()->tanka, form()->haitou}),
            (QList<int>{4, 5, 8, 10, 35}));
    }

    // --- Row insertion and deletion -------------------------------------------------

    void deleteAsksFirst_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("OK by Enter") << Answer::OkByEnter << true;
        QTest::newRow("Escape") << Answer::CancelByEscape << false;
        QTest::newRow("キャンセル clicked") << Answer::CancelClicked << false;
        QTest::newRow("box closed") << Answer::BoxClosed << false;
    }
    void deleteAsksFirst() {
        QFETCH(Answer, answer);
        QFETCH(bool, deleted);
        openWindow();
        selectRowsByKeyboard(3, 5);
        const QStringList before = columnTexts(grid(), holdings::kColCode);
        // Taken before the click, because a refused deletion must leave the selection exactly as
        // it was.
        const holdings::GridRect selection = grid().Selection();

        NextMessageBox next(answerFor(answer));
        click("DelBtn");

        const MessageBoxSeen& box = next.seen();
        QVERIFY(box.shown);
        QVERIFY(!box.stayedOpen);
        QCOMPARE(box.title, QStringLiteral("確認"));
        QCOMPARE(box.text, QStringLiteral("選択行を削除しますか？"));
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));
        QCOMPARE(box.defaultButton, QStringLiteral("OK"));
        QCOMPARE(box.escapeButton, QStringLiteral("キャンセル"));
        // manhattanLength() adds the horizontal and vertical offsets, so one pixel off in both
        // directions passes, while two in one and one in the other does not.
        QVERIFY2((box.centre - box.screenCentre).manhattanLength() <= 2,
                 "the box is centred on the screen");

        QStringList expected = before;
        // The list starts at data row 1, so row 3 is index 2.
        if (deleted)
            expected.remove(2, 3);  // rows 3 to 5
        QCOMPARE(columnTexts(grid(), holdings::kColCode), expected);
        // The current cell keeps its position whatever the answer. After a deletion, row 5 holds
        // what was row 8, and the selection shrinks to that one cell.
        QCOMPARE(asPoint(grid().current()), QPoint(1, 5));
        QCOMPARE(grid().Selection(), deleted ? (holdings::GridRect{1, 5, 1, 5}) : selection);
        QCOMPARE(columnTexts(grid(), holdings::kColNumber), numbersUpTo(expected.size()));
    }

    // The grid keeps its last data row: the row is emptied and numbered again instead of being
    // removed. The whole row is compared, so the memo must be gone as well.
    void deletingTheOnlyDataRowEmptiesIt() {
        openWindow();
        fillCodes(grid(), 1);
        grid().setCells(holdings::kColFree, 1, QStringLiteral("memo"));
        clickCell(*gridView(), 1, 1);
        QTest::keyClick(gridView(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(gridView(), Qt::Key_Right, Qt::ShiftModifier);

        NextMessageBox next(NextMessageBox::pressOk());
        click("DelBtn");

        QVERIFY(next.seen().shown);
        QCOMPARE(grid().RowCount(), 2);
        QStringList numberedEmptyRow(grid().ColCount(), QString());
        numberedEmptyRow[0] = QStringLiteral("1");
        QCOMPARE(rowTexts(grid(), 1), numberedEmptyRow);
        // Two presses of Shift+Right moved the current cell from column 1 to 3. The selection
        // shrinks to where it ended, not to where it began.
        QCOMPARE(grid().Selection(), (holdings::GridRect{3, 1, 3, 1}));
    }

    void insertAddsOneRowPerSelectedRow_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("current cell at the bottom of rows 3-5") << 3 << 5;
        QTest::newRow("current cell at the top of rows 3-5") << 5 << 3;
    }
    void insertAddsOneRowPerSelectedRow() {
        QFETCH(int, from);
        QFETCH(int, to);
        openWindow();
        selectRowsByKeyboard(from, to);
        QStringList expected = columnTexts(grid(), holdings::kColCode);
        // Three selected rows give three blank rows, inserted above the row of the current cell.
        // Going from 3 to 5, they become rows 5 to 7 and the old row 5 moves to 8; going from 5 to
        // 3, they become rows 3 to 5 and the old row 3 moves to 6.
        for (int i = 0; i < 3; ++i)
            expected.insert(to - 1, QString());

        click("InsertBtn");

        QCOMPARE(columnTexts(grid(), holdings::kColCode), expected);
        // The current cell keeps its position, which is now the first of the blank rows.
        QCOMPARE(asPoint(grid().current()), QPoint(1, to));
        QCOMPARE(grid().Selection(), (holdings::GridRect{1, to, 1, to}));
        QCOMPARE(columnTexts(grid(), holdings::kColNumber), numbersUpTo(expected.size()));
    }

    void toolbarOperationSeesTheTextBeingTyped() {
        openWindow();
        fillCodes(grid(), 5);
        clickCell(*gridView(), 2, 3);
        // With a null widget QTest sends each key to whatever has the focus, so the first key can
        // open the cell editor and the following ones reach that editor.
        QTest::keyClicks(nullptr, QStringLiteral("7203"));
        QVERIFY(gridView()->isEditing());
        click("InsertBtn");
        QVERIFY(!gridView()->isEditing());
        // The typed text must be stored in row 3 before the row is inserted, so that it moves down
        // to row 4 with its row. Stored afterwards, it would end up in the new blank row 3.
        QCOMPARE(grid().Cells(holdings::kColName, 4), QStringLiteral("7203"));
        QCOMPARE(grid().Cells(holdings::kColName, 3), QString());
    }

    // --- Calculation and sort -------------------------------------------------------

    // Data rows of (shares, price, dividend per share).
    void fillHoldings(const QList<QStringList>& rows) {
        // One row more than the data, for the header in row 0. QTest does not run this slot as a
        // test, because it takes a parameter. Each entry of `rows` must hold three texts.
        grid().setRowCount(static_cast<int>(rows.size()) + 1);
        for (int r = 1; r <= rows.size(); ++r) {
            grid().setCells(holdings::kColShares, r, rows[r - 1][0]);
            grid().setCells(holdings::kColUnitPrice, r, rows[r - 1][1]);
            grid().setCells(holdings::kColDividendPerShare, r, rows[r - 1][2]);
        }
    }

    void calculateShowsTheTotal() {
        openWindow();
        fillHoldings({{"1000000", "2,000", "1"}, {"1", "100", "234567.5"}});
        click("CalcBtn");
        // 1000000 × 1 + 1 × 234567.5 = 1234567.5, shown rounded to a whole number with separators.
        // The price "2,000" shows that a comma is accepted on input.
        QCOMPARE(control<QLabel>("Panel1")->text(), QStringLiteral("合計配当金額 = 1,234,568"));
        QCOMPARE(columnTexts(grid(), holdings::kColExpectedDividend),
                 (QStringList{"1000000", "234567.5"}));
        // The yield is dividend per share over price, in percent: 1 / 2000 gives 0.05. The share
        // of the total is 1000000 / 1234567.5, or 81.0.
        QCOMPARE(columnTexts(grid(), holdings::kColYield), (QStringList{"0.05", "234567.50"}));
        QCOMPARE(columnTexts(grid(), holdings::kColShareOfTotal), (QStringList{"81.0", "19.0"}));
    }

    void calculateStopsAtTheFirstRowThatIsNoNumber() {
        openWindow();
        fillHoldings({{"10", "100", "1"},
                      {"20", "100", "2"},
                      {"30", "1 000", " 3 "},
                      {"40", "100", "4"},
                      {"50", "100", "5"}});
        NextMessageBox answer(NextMessageBox::pressOk());
        click("CalcBtn");

        const MessageBoxSeen& box = answer.seen();
        QVERIFY(box.shown);
        QCOMPARE(box.title, applicationTitle());
        QCOMPARE(box.text, QStringLiteral("空白行もしくは数字以外を取り除いてください:3"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.standardButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.buttons.size(), 1);
        QVERIFY(!box.hasParent);
        QVERIFY(!box.stayedOpen);

        QCOMPARE(control<QLabel>("Panel1")->text(), QStringLiteral("合計配当金額"));
        // Row 3's " 3 " has been written back without its spaces, so it did read as a number. What
        // stops the row is the price "1 000", with a space inside.
        QCOMPARE(columnTexts(grid(), holdings::kColDividendPerShare),
                 (QStringList{"1", "2", "3", "4", "5"}));
        // Row 3 already has its 30 × 3 = 90, because the price is needed only for the yield, which
        // stays empty. Rows 4 and 5 are not reached, and no row gets a share of the total.
        QCOMPARE(columnTexts(grid(), holdings::kColExpectedDividend),
                 (QStringList{"10", "40", "90", "", ""}));
        QCOMPARE(columnTexts(grid(), holdings::kColYield),
                 (QStringList{"1.00", "2.00", "", "", ""}));
        QCOMPARE(columnTexts(grid(), holdings::kColShareOfTotal),
                 (QStringList{"", "", "", "", ""}));
    }

    // The cell whose text stopped the calculation is the current cell, in view, while
    // the message is shown; the message itself names the dividend per share alone.
    void calculateMakesTheCellThatDidNotReadCurrent_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("failing");  // shares, price, dividend per share
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("message");
        QTest::newRow("dividend per share")
            << 5 << QStringList{"30", "100", "x"} << int(holdings::kColDividendPerShare) << "x";
        QTest::newRow("shares") << 5 << QStringList{"3 0", "100", " 3 "}
                                << int(holdings::kColShares) << "3";
        QTest::newRow("price") << 5 << QStringList{"30", "1 000", "3"}
                               << int(holdings::kColUnitPrice) << "3";
        // Both inputs read as numbers, but their product, 1e400, is beyond the range of a double.
        // The cell that fails is therefore the computed one.
        QTest::newRow("expected dividend") << 5 << QStringList{"1e200", "1", "1e200"}
                                           << int(holdings::kColExpectedDividend) << "1e200";
        // With 400 rows the failing row is 398, far below the first screen, so this case passes
        // only if the grid scrolls to it.
        QTest::newRow("price, far down")
            << 400 << QStringList{"30", "abc", "3"} << int(holdings::kColUnitPrice) << "3";
    }
    void calculateMakesTheCellThatDidNotReadCurrent() {
        QFETCH(int, rows);
        QFETCH(QStringList, failing);
        QFETCH(int, col);
        QFETCH(QString, message);
        openWindow();
        // This variable hides the namespace of the same name, yet `holdings::` below still finds
        // the namespace, because a name before `::` is looked up among namespaces and types only.
        QList<QStringList> holdings(rows, QStringList{"10", "100", "1"});
        // Rows are counted from 1 and the list from 0: with 5 rows the failing row is 3, at index
        // 2. Two good rows follow it.
        const int failingRow = rows - 2;
        holdings[failingRow - 1] = failing;
        fillHoldings(holdings);
        // Starts the current cell away from the failing one, so that the move seen later comes
        // from the calculation.
        grid().moveCurrent({holdings::kColCode, 1}, false);

        holdings::GridCoord currentWhileShown;
        bool inView = false;
        // Runs while the box is open. It only records what it sees, since a failing QVERIFY here
        // would return from the lambda and not from the test; the checks follow after the click.
        // The Return key at the end closes the box.
        NextMessageBox answer([&](QMessageBox* box) {
            currentWhileShown = grid().current();
            inView = !gridView()->cellRect(col, failingRow).isEmpty();
            QTest::keyClick(box, Qt::Key_Return);
        });
        click("CalcBtn");
        QVERIFY(answer.seen().shown);
        QCOMPARE(answer.seen().text,
                 QStringLiteral("空白行もしくは数字以外を取り除いてください:") + message);
        QCOMPARE(answer.seen().detailedText, QString());
        QCOMPARE(currentWhileShown, (holdings::GridCoord{col, failingRow}));
        QVERIFY(inView);
        QCOMPARE(grid().current(), (holdings::GridCoord{col, failingRow}));
        QCOMPARE(grid().Selection(), (holdings::GridRect{col, failingRow, col, failingRow}));
    }

    void headerClickSortsThenNumberCellClickReverses() {
        openWindow();
        fillCodes(grid(), 3);
        grid().setCells(holdings::kColYield, 1, "3.5");
        grid().setCells(holdings::kColYield, 2, "4.25");
        grid().setCells(holdings::kColYield, 3, "1");
        clickCell(*gridView(), 7, 0);
        // Largest yield first. The codes below show that whole rows move together, while the
        // number column still counts from 1.
        QCOMPARE(columnTexts(grid(), holdings::kColYield), (QStringList{"4.25", "3.5", "1"}));
        QCOMPARE(columnTexts(grid(), holdings::kColCode), (QStringList{"C2", "C1", "C3"}));
        QCOMPARE(columnTexts(grid(), holdings::kColNumber), numbersUpTo(3));

        // A click on a number cell turns the present order C2, C1, C3 around, whichever row is
        // clicked, and makes the first data row current.
        clickCell(*gridView(), 0, 2);
        QCOMPARE(columnTexts(grid(), holdings::kColCode), (QStringList{"C3", "C1", "C2"}));
        QCOMPARE(columnTexts(grid(), holdings::kColNumber), numbersUpTo(3));
        QCOMPARE(asPoint(grid().current()), QPoint(1, 1));
    }

    // The pay months sort by a header click as every column does: by their numbers.
    void aHeaderClickSortsByThePayMonths() {
        openWindow();
        fillCodes(grid(), 3);
        grid().setCells(holdings::kColPayMonths, 1, "3");
        grid().setCells(holdings::kColPayMonths, 2, "12");
        grid().setCells(holdings::kColPayMonths, 3, "6");
        gridView()->resize(700, gridView()->height());
        clickCell(*gridView(), holdings::kColPayMonths, 0);
        // Sorted as text in descending order, these would come out as 6, 3, 12.
        QCOMPARE(columnTexts(grid(), holdings::kColPayMonths), (QStringList{"12", "6", "3"}));
        QCOMPARE(columnTexts(grid(), holdings::kColCode), (QStringList{"C2", "C3", "C1"}));
    }
};

// Supplies main() with a QApplication and runs the class above. The .moc include after it is
// needed because a class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
