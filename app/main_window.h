#pragma once

#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "decimal/number_format.h"
#include "holdings/dividend_tax.h"
#include "imports/broker_import.h"
#include "ledger/file_locations.h"
#include "settings/ex_ini_file.h"

namespace ledger {
class UndoableTable;
}
class QFileDialog;
class QLabel;
class QToolButton;
class StringGridView;
class TotalPanel;
class FormBounds;
class DividendChartWindow;
struct UserAction;

// The program's only window, "Form1": a toolbar, the holdings grid and the total bar.
// Each user action runs one handler, from its button or its keys wherever the focus is
// in the window (both from one table, user_actions.h), and every handler shows any
// error escaping it in the default error box instead of letting it reach the event loop.
//
// Every change of the table is one step that undo takes back and redo makes again
// (ledger::UndoableTable); while a cell is being edited, its editor claims its own
// editing keys. The brokers' files dropped on the window are imported.
class TForm1 : public QWidget {
    Q_OBJECT
    // The table of user actions names the buttons' fields and the handlers, and its
    // entries may call into the window's table themselves.
    friend const std::vector<UserAction>& userActions();

public:
    // Builds the window, reads the settings file and runs FormCreate. dataDir is the
    // program's folder, from which ledger::locateFiles places the holdings file
    // "Kabuledger.csv" and the settings file "Kabuledger.ini": in dataDir when they may
    // be written or created there, else in the user's folders. The program passes the
    // executable's folder; a test passes a folder of its own. Throws textio::UserError
    // when the settings file exists but cannot be read: the program cannot start then.
    explicit TForm1(const QString& dataDir = QCoreApplication::applicationDirPath(),
                    QWidget* parent = nullptr);
    ~TForm1() override;

    // Full path of the holdings file; set by FormCreate.
    QString csvfilename;
    // Zero-based field positions in a line of the broker's export file, by default the
    // mapping's own defaults.
    int no = imports::BrokerColumns{}.no;
    int name = imports::BrokerColumns{}.name;
    int kabusu = imports::BrokerColumns{}.kabusu;
    int tanka = imports::BrokerColumns{}.tanka;
    int haitou = imports::BrokerColumns{}.haitou;

public slots:
    // Creation sequence: applies the stored settings, fixes csvfilename; loads the holdings file
    // found there and fits the columns, or, when there is no such file (a folder is none),
    // writes the column captions into row 0.
    void FormCreate();
    // Asked before the window closes: when the table has changes that are not saved,
    // asks whether to save them (askToSaveChanges). Save saves as SaveBtnClick does and
    // lets the window close only when that succeeded; Discard lets it close; Cancel keeps
    // it open. An unchanged table closes without a question.
    void FormCloseQuery(bool& CanClose);
    // Close sequence: stores the window's position and size and the broker column
    // mapping. A failure is shown once; the window closes all the same.
    void FormClose();
    // Saves the table to csvfilename, replacing the file only once it is whole; a
    // missing folder of the user's is made first.
    void SaveBtnClick();
    // Asks for confirmation, then deletes the selected rows, leaves a one-cell
    // selection at the current cell and renumbers the rows.
    void DelBtnClick();
    // Inserts as many empty rows at the current row as the selection has rows, leaves
    // a one-cell selection at the current cell and renumbers the rows.
    void InsertBtnClick();
    // Calculates expected dividends, yields and shares and shows the total in the
    // bottom bar, with the year's payments after tax beside it at the rates of the
    // settings file; a cell that is no number stops it with a message naming the row's
    // dividend per share, leaves both totals as they were, and becomes the current cell,
    // scrolled into view, before the message shows.
    void CalcBtnClick();
    // Lets the user pick the broker's export and fills the table from it, then fits the
    // columns (also after a cancel). A file that cannot be read, or whose first holding
    // cannot, leaves the table as it was; a later unreadable line ends the export there,
    // keeping the holdings before it, and is shown in the error box.
    void ReadCsvBtnClick();
    // Opens the window "配当グラフ", where the expected dividends come from, or brings it
    // to the front when it is open already; it follows the table from then on.
    void ChartBtnClick();
    // Sorts the rows by the clicked cell's column, largest first, and renumbers them.
    void StringGrid1FixedCellClick(int ACol, int ARow);
    // Takes back the last change of the table, or makes again the last one taken back,
    // scrolls to the current cell it restores and shows the totals as they were then.
    void undoChange();
    void redoChange();
    // The selected cells to the clipboard as tab-separated text; the clipboard's text
    // pasted from the current cell on (ledger::pasteIntoTable), as one step.
    void copyCells();
    void pasteCells();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A drag that holds local files alone, one or several, dropped on the window,
    // imports them in the drag's order as choosing them in OpenDialog1 does, once the
    // drop has ended. Other drags are refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createControls();
    void createActions();
    bool saveTableShown();
    void showUndoneOrRedone();
    // The total bar as the table's totals stand.
    void showTotals();
    // Imports the files as one (none: a cancelled dialog), then fits the columns.
    void importAndFit(const QStringList& exportPaths);
    imports::BrokerColumns brokerColumns() const;
    void createSettings();
    void LoadSettings();
    void SaveSettings();
    void loadHoldingsFile();
    void fitColumnWidths();

    QString dataDir_;
    // Where the holdings file and the settings file live; fixed when the window is built.
    ledger::FileLocations files_;
    // The user's regional number settings, as they are now.
    decimal::NumberFormat numberFormat_;
    // The tax rates of the settings file, read at start.
    holdings::TaxRates taxRates_;
    settings::TExIniFile Ini;
    FormBounds* bounds_ = nullptr;
    QWidget* ToolBar1 = nullptr;
    QToolButton* SaveBtn = nullptr;
    QToolButton* DelBtn = nullptr;
    QToolButton* InsertBtn = nullptr;
    QToolButton* CalcBtn = nullptr;
    QWidget* ToolButton1 = nullptr;
    QToolButton* ReadCsvBtn = nullptr;
    QWidget* ToolButton2 = nullptr;
    QToolButton* ChartBtn = nullptr;
    StringGridView* StringGrid1 = nullptr;
    TotalPanel* Panel1 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    // The chart window, from the first time it is opened; closed with this one.
    DividendChartWindow* chartWindow_ = nullptr;
    FormBounds* chartBounds_ = nullptr;
    // StringGrid1's table with its undo history.
    std::unique_ptr<ledger::UndoableTable> table_;
};

// Builds the main window over dataDir as the program starts it. When the program cannot
// start (the settings file exists but cannot be read or decoded), shows the failure in
// the "アプリケーションエラー" box, with its detail (such as the file's full path), and
// returns null.
std::unique_ptr<TForm1> createMainWindow(
    const QString& dataDir = QCoreApplication::applicationDirPath());
