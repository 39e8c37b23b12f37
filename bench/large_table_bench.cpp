// Times what a user does with a large table, each step through the real window as a
// user would start it: open the window on a saved table, scroll, edit a cell, sort by a
// header click, calculate, insert and delete rows, save, import a broker export of the
// same size, open the dividend chart and let it follow a calculation and an insertion,
// and, once every row has an account and pay months, an edit of a pay month and its
// following alone; and close, undoing and redoing the sort, the deletion and the import;
// then open a table with one huge cell. Each step runs until its effect is painted.
//
//   large_table_bench [rows]      (default 1,000,000; runs on the offscreen platform)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>

#include "cell_text_width.h"
#include "dividend_chart.h"
#include "file_dialog_answer.h"
#include "holdings/holdings_file.h"
#include "holdings/row_editing.h"
#include "main_window.h"
#include "message_box_answer.h"
#include "string_grid_view.h"
#include "synthetic_holdings.h"
#include "textio/memory_reuse.h"

namespace {

// Lets every queued refresh and paint run, so a step is timed until the user sees it.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

double timeStep(const char* what, const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    settle();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    std::printf("%-44s %8.3f s\n", what, seconds);
    std::fflush(stdout);
    return seconds;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

QWidget* child(QWidget& form, const char* name) {
    return form.findChild<QWidget*>(QString::fromLatin1(name));
}

void clickCell(StringGridView& view, int col, int row) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cellRect(col, row).center());
}

// Takes the last step back and makes it again, each timed. The window's own slots, which
// Ctrl+Z and Ctrl+Y trigger: without a window manager a key may reach the window before
// it is active again after a modal box or dialog, and then does nothing.
void undoAndRedo(TForm1& form, const char* undoWhat, const char* redoWhat) {
    timeStep(undoWhat, [&] { form.undoChange(); });
    timeStep(redoWhat, [&] { form.redoChange(); });
}

}  // namespace

int main(int argc, char** argv) {
    // As the program's own main does.
    textio::keepFreedMemoryForReuse();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;

    QTemporaryDir dir;
    const QString exportPath = dir.filePath(QStringLiteral("export.csv"));
    {
        holdings::HoldingsGrid table;
        bench::fillGrid(table, rows);
        holdings::SaveGridToCsv(table, dir.filePath(QStringLiteral("Kabuledger.csv")));
        writeFile(exportPath, bench::brokerExportCp932(rows));
    }
    std::printf("%d rows\n", rows);

    std::unique_ptr<TForm1> form;
    timeStep("open the window (load and fit the columns)", [&] {
        form = std::make_unique<TForm1>(dir.path());
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            std::fprintf(stderr, "the window was not shown\n");
    });
    auto& view = *form->findChild<StringGridView*>(QStringLiteral("StringGrid1"));
    holdings::HoldingsGrid& grid = view.grid();
    view.setFocus();

    timeStep("scroll: Ctrl+End", [&] { QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier); });
    timeStep("scroll: 10 x Page Up", [&] {
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(&view, Qt::Key_PageUp);
    });
    timeStep("scroll: drag the scroll bar to the middle",
             [&] { view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2); });
    timeStep("scroll: Ctrl+Home",
             [&] { QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier); });
    timeStep("edit: type 1234 into a cell and Enter", [&] {
        clickCell(view, 3, 2);
        QTest::keyClicks(&view, QStringLiteral("1234"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    timeStep("sort: click the header of column 4",
             [&] { clickCell(view, holdings::kColUnitPrice, 0); });
    timeStep("calculate: CalcBtn",
             [&] { QTest::mouseClick(child(*form, "CalcBtn"), Qt::LeftButton); });
    timeStep("sort: click the header of column 6",
             [&] { clickCell(view, holdings::kColExpectedDividend, 0); });
    undoAndRedo(*form, "undo: the sort", "redo: the sort");
    timeStep("insert: 3 rows at row 2 (InsertBtn)", [&] {
        clickCell(view, 2, 2);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::mouseClick(child(*form, "InsertBtn"), Qt::LeftButton);
    });
    timeStep("delete: 3 rows at row 2 (DelBtn, OK)", [&] {
        clickCell(view, 2, 2);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        NextMessageBox answer(NextMessageBox::pressOk());
        QTest::mouseClick(child(*form, "DelBtn"), Qt::LeftButton);
    });
    undoAndRedo(*form, "undo: the deletion", "redo: the deletion");
    timeStep("save: SaveBtn", [&] { QTest::mouseClick(child(*form, "SaveBtn"), Qt::LeftButton); });
    timeStep("import: ReadCsvBtn, the same number of lines", [&] {
        NextFileDialog dialog(exportPath);
        QTest::mouseClick(child(*form, "ReadCsvBtn"), Qt::LeftButton);
    });
    undoAndRedo(*form, "undo: the import", "redo: the import");
    timeStep("fit the columns alone, as the window does", [&] {
        CellTextWidth width(view.font(), [&](const QString& text) { return view.textWidth(text); });
        holdings::FitColumnWidths(grid, std::ref(width));
    });
    // The dividend chart last, so that the steps above are timed as before it came in.
    form->CalcBtnClick();
    settle();
    timeStep("chart: open it (ChartBtn) on the calculated table",
             [&] { QTest::mouseClick(child(*form, "ChartBtn"), Qt::LeftButton); });
    timeStep("chart: a calculation, the chart following", [&] { form->CalcBtnClick(); });
    timeStep("chart: insert 3 rows, the chart following", [&] {
        clickCell(view, 2, 2);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::mouseClick(child(*form, "InsertBtn"), Qt::LeftButton);
    });
    // Every row's account and pay months, written straight into the table (not timed);
    // its calendar then reads them all.
    bench::fillAccountsAndPayMonths(grid);
    settle();
    timeStep("chart: an edit of a pay month, the chart following", [&] {
        clickCell(view, 2, 2);
        QTest::keyClick(&view, Qt::Key_End);
        QTest::keyClicks(&view, QStringLiteral("3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    auto* chart = form->findChild<DividendChartWindow*>();
    timeStep("chart: following a change alone (breakdown, calendar)",
             [&] { chart->tableChanged(); });
    timeStep("close the window (settings)", [&] {
        // The import is not saved: the window asks first.
        NextMessageBox answer(NextMessageBox::clickStandardButton(QMessageBox::Discard));
        form->close();
    });
    std::printf("rows shown at the end: %d\n", grid.RowCount());
    form.reset();

    // One cell of tens of megabytes, as a damaged or foreign file may hold.
    writeFile(dir.filePath(QStringLiteral("Kabuledger.csv")),
              "\xEF\xBB\xBF"
              "a," +
                  QByteArray(30 * 1024 * 1024, 'x') + ",b\r\n1,2\r\n");
    timeStep("open a table with a 30 MB cell", [&] {
        form = std::make_unique<TForm1>(dir.path());
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            std::fprintf(stderr, "the window was not shown\n");
    });
    timeStep("repaint it", [&] { form->repaint(); });
    form.reset();
    return 0;
}
