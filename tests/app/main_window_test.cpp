#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "error_box.h"
#include "grid_test_helpers.h"
#include "main_window.h"
#include "message_box_answer.h"
#include "string_grid_view.h"

namespace {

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
    return {};
}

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

class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dataDir_;
    std::unique_ptr<TForm1> form_;

    template <typename T = QWidget>
    T* control(const char* objectName) {
        T* widget = form_->findChild<T*>(QString::fromLatin1(objectName));
        if (!widget)
            qFatal("no control %s", objectName);
        return widget;
    }
    StringGridView* gridView() { return control<StringGridView>("StringGrid1"); }
    holdings::HoldingsGrid& grid() { return gridView()->grid(); }

    void openForm() {
        form_ = std::make_unique<TForm1>(dataDir_.path());
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    // Ten data rows; rows `from` to `to` selected with Shift and the arrow keys, the
    // current cell ending in row `to`.
    void selectRowsByKeyboard(int from, int to) {
        fillCodes(grid(), 10);
        clickCell(*gridView(), 1, from);
        const Qt::Key key = to > from ? Qt::Key_Down : Qt::Key_Up;
        for (int i = 0; i < std::abs(to - from); ++i) {
            QTest::keyClick(gridView(), key, Qt::ShiftModifier);
        }
    }

private slots:
    void init() {
        QVERIFY(dataDir_.isValid());
        QFile::remove(dataDir_.filePath(QStringLiteral("Kabuledger.csv")));
    }
    void cleanup() { form_.reset(); }

    // --- Window and controls ------------------------------------------------------

    void windowAndLayout() {
        openForm();
        QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
        QCOMPARE(form_->windowTitle(), QStringLiteral("Kabuledger            Ver1.5"));
        QCOMPARE(form_->size(), QSize(830, 520));
        QCOMPARE(form_->pos(), QPoint(0, 0));
        QVERIFY2(form_->testAttribute(Qt::WA_Moved),
                 "placed by the program, not the window system");
        QCOMPARE(form_->font().families(),
                 (QStringList{QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans CJK JP")}));
        QCOMPARE(form_->font().pixelSize(), 12);
        QVERIFY(hasInk(form_->windowIcon().pixmap(32, 32)));

        QCOMPARE(control("ToolBar1")->geometry(), QRect(0, 0, 830, 44));
        QCOMPARE(gridView()->geometry(), QRect(0, 44, 830, 435));
        auto* panel = control<QLabel>("Panel1");
        QCOMPARE(panel->geometry(), QRect(0, 479, 830, 41));
        QCOMPARE(panel->text(), QStringLiteral("合計配当金額"));
        QCOMPARE(panel->alignment(), Qt::AlignCenter);
        QCOMPARE(panel->frameShadow(), QFrame::Raised);
        QCOMPARE(panel->font().pixelSize(), 16);
        QCOMPARE(panel->font().families(), form_->font().families());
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
        QTest::newRow("import") << "ReadCsvBtn" << 132 << 0xE19C << "SBIからCSVインポート";
    }
    void toolButtons() {
        QFETCH(QString, objectName);
        QFETCH(int, left);
        QFETCH(int, glyph);
        QFETCH(QString, hint);
        openForm();
        auto* button = control<QToolButton>(objectName.toLatin1().constData());
        QCOMPARE(button->parentWidget(), control("ToolBar1"));
        QCOMPARE(button->x(), left);
        QCOMPARE(button->size(), QSize(31, 32));
        QVERIFY(control("ToolBar1")->rect().contains(button->geometry()));
        QCOMPARE(button->text(), QString(QChar(glyph)));
        QCOMPARE(button->toolTip(), hint);
        QVERIFY(hasInk(button->icon().pixmap(24, 24)));
    }

    void separatorBetweenCalculateAndImport() {
        openForm();
        QWidget* separator = control("ToolButton1");
        QCOMPARE(separator->x(), 124);
        QCOMPARE(separator->width(), 8);
    }

    void tabOrderRunsToolbarGridPanel() {
        openForm();
        const QStringList expected{"SaveBtn",    "DelBtn",      "InsertBtn", "CalcBtn",
                                   "ReadCsvBtn", "StringGrid1", "Panel1"};
        QStringList order;
        QWidget* w = control("SaveBtn");
        for (int i = 0; i < 100 && order.size() < expected.size(); ++i, w = w->nextInFocusChain()) {
            if (expected.contains(w->objectName()))
                order << w->objectName();
        }
        QCOMPARE(order, expected);
    }

    // --- Creation -------------------------------------------------------------------

    void withoutHoldingsFileTheCaptionsAreWritten() {
        openForm();
        QCOMPARE(form_->csvfilename, dataDir_.filePath(QStringLiteral("Kabuledger.csv")));
        const QStringList captions{
            "",         "銘柄No", "銘柄",  "保有株数", "取得単価", "予想1株配当",
            "予想配当", "利回り", "割合%", ""};
        QCOMPARE(rowTexts(grid(), 0), captions);
        QCOMPARE(grid().RowCount(), 5);
        const QStringList emptyRow(grid().ColCount(), QString());
        for (int r = 1; r < grid().RowCount(); ++r)
            QCOMPARE(rowTexts(grid(), r), emptyRow);
        for (int c = 0; c < grid().ColCount(); ++c)
            QCOMPARE(grid().ColWidths(c), 50);
    }

    void anExistingHoldingsFileLeavesTheCaptionsOut() {
        QFile file(dataDir_.filePath(QStringLiteral("Kabuledger.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        openForm();
        QCOMPARE(rowTexts(grid(), 0), QStringList(grid().ColCount(), QString()));
    }

    void brokerColumnDefaults() {
        openForm();
        QCOMPARE((QList<int>{form_->no, form_->name, form_->kabusu, form_->tanka, form_->haitou}),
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
        openForm();
        selectRowsByKeyboard(3, 5);
        const QStringList before = columnTexts(grid(), 1);
        const holdings::GridRect selection = grid().Selection();

        NextMessageBox next(answerFor(answer));
        QTest::mouseClick(control("DelBtn"), Qt::LeftButton);

        const MessageBoxSeen& box = next.seen();
        QVERIFY(box.shown);
        QVERIFY(!box.stayedOpen);
        QCOMPARE(box.title, QStringLiteral("確認"));
        QCOMPARE(box.text, QStringLiteral("選択行を削除しますか？"));
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));
        QCOMPARE(box.defaultButton, QStringLiteral("OK"));
        QCOMPARE(box.escapeButton, QStringLiteral("キャンセル"));
        QVERIFY2((box.centre - box.screenCentre).manhattanLength() <= 2,
                 "the box is centred on the screen");

        QStringList expected = before;
        if (deleted)
            expected.remove(2, 3);  // rows 3 to 5
        QCOMPARE(columnTexts(grid(), 1), expected);
        QCOMPARE(asPoint(grid().current()), QPoint(1, 5));
        QCOMPARE(grid().Selection(), deleted ? (holdings::GridRect{1, 5, 1, 5}) : selection);
        QCOMPARE(columnTexts(grid(), 0), numbersUpTo(expected.size()));
    }

    void deletingTheOnlyDataRowEmptiesIt() {
        openForm();
        fillCodes(grid(), 1);
        grid().setCells(9, 1, QStringLiteral("memo"));
        clickCell(*gridView(), 1, 1);
        QTest::keyClick(gridView(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(gridView(), Qt::Key_Right, Qt::ShiftModifier);

        NextMessageBox next(NextMessageBox::pressOk());
        QTest::mouseClick(control("DelBtn"), Qt::LeftButton);

        QVERIFY(next.seen().shown);
        QCOMPARE(grid().RowCount(), 2);
        QStringList numberedEmptyRow(grid().ColCount(), QString());
        numberedEmptyRow[0] = QStringLiteral("1");
        QCOMPARE(rowTexts(grid(), 1), numberedEmptyRow);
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
        openForm();
        selectRowsByKeyboard(from, to);
        QStringList expected = columnTexts(grid(), 1);
        for (int i = 0; i < 3; ++i)
            expected.insert(to - 1, QString());

        QTest::mouseClick(control("InsertBtn"), Qt::LeftButton);

        QCOMPARE(columnTexts(grid(), 1), expected);
        QCOMPARE(asPoint(grid().current()), QPoint(1, to));
        QCOMPARE(grid().Selection(), (holdings::GridRect{1, to, 1, to}));
        QCOMPARE(columnTexts(grid(), 0), numbersUpTo(expected.size()));
    }

    void toolbarOperationSeesTheTextBeingTyped() {
        openForm();
        fillCodes(grid(), 5);
        clickCell(*gridView(), 2, 3);
        QTest::keyClicks(nullptr, QStringLiteral("7203"));
        QVERIFY(gridView()->isEditing());
        QTest::mouseClick(control("InsertBtn"), Qt::LeftButton);
        QVERIFY(!gridView()->isEditing());
        QCOMPARE(grid().Cells(2, 4), QStringLiteral("7203"));
        QCOMPARE(grid().Cells(2, 3), QString());
    }

    // --- Calculation and sort -------------------------------------------------------

    // Data rows of (shares, price, dividend per share) in columns 3 to 5.
    void fillHoldings(const QList<QStringList>& rows) {
        grid().setRowCount(static_cast<int>(rows.size()) + 1);
        for (int r = 1; r <= rows.size(); ++r)
            for (int c = 0; c < 3; ++c)
                grid().setCells(3 + c, r, rows[r - 1][c]);
    }

    void calculateShowsTheTotal() {
        openForm();
        fillHoldings({{"1000000", "2,000", "1"}, {"1", "100", "234567.5"}});
        QTest::mouseClick(control("CalcBtn"), Qt::LeftButton);
        QCOMPARE(control<QLabel>("Panel1")->text(), QStringLiteral("合計配当金額 = 1,234,568"));
        QCOMPARE(columnTexts(grid(), 6), (QStringList{"1000000", "234567.5"}));
        QCOMPARE(columnTexts(grid(), 7), (QStringList{"0.05", "234567.50"}));
        QCOMPARE(columnTexts(grid(), 8), (QStringList{"81.0", "19.0"}));
    }

    void calculateStopsAtTheFirstRowThatIsNoNumber() {
        openForm();
        fillHoldings({{"10", "100", "1"},
                      {"20", "100", "2"},
                      {"30", "1 000", " 3 "},
                      {"40", "100", "4"},
                      {"50", "100", "5"}});
        NextMessageBox answer(NextMessageBox::pressOk());
        QTest::mouseClick(control("CalcBtn"), Qt::LeftButton);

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
        QCOMPARE(columnTexts(grid(), 5), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(columnTexts(grid(), 6), (QStringList{"10", "40", "90", "", ""}));
        QCOMPARE(columnTexts(grid(), 7), (QStringList{"1.00", "2.00", "", "", ""}));
        QCOMPARE(columnTexts(grid(), 8), (QStringList{"", "", "", "", ""}));
    }

    void headerClickSortsThenNumberCellClickReverses() {
        openForm();
        fillCodes(grid(), 3);
        grid().setCells(7, 1, "3.5");
        grid().setCells(7, 2, "4.25");
        grid().setCells(7, 3, "1");
        clickCell(*gridView(), 7, 0);
        QCOMPARE(columnTexts(grid(), 7), (QStringList{"4.25", "3.5", "1"}));
        QCOMPARE(columnTexts(grid(), 1), (QStringList{"C2", "C1", "C3"}));
        QCOMPARE(columnTexts(grid(), 0), numbersUpTo(3));

        clickCell(*gridView(), 0, 2);
        QCOMPARE(columnTexts(grid(), 1), (QStringList{"C3", "C1", "C2"}));
        QCOMPARE(columnTexts(grid(), 0), numbersUpTo(3));
        QCOMPARE(asPoint(grid().current()), QPoint(1, 1));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
