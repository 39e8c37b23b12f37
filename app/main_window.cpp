#include "main_window.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "cell_text_width.h"
#include "completer_popups.h"
#include "dividend_chart.h"
#include "file_dialogs.h"
#include "form_bounds.h"
#include "glyph_icon.h"
#include "grid_accessible.h"
#include "holdings/dividend_calc.h"
#include "holdings/row_editing.h"
#include "ledger/file_locations.h"
#include "ledger/program_settings.h"
#include "ledger/program_version.h"
#include "ledger/table_actions.h"
#include "ledger/undoable_table.h"
#include "message_boxes.h"
#include "string_grid_view.h"
#include "tool_bar.h"
#include "total_panel.h"
#include "user_actions.h"

namespace {

constexpr int kClientWidth = 830;
constexpr int kClientHeight = 520;
constexpr int kFontPixelSize = 12;
constexpr int kPanelHeight = 41;
constexpr int kPanelFontPixelSize = 16;
// How far the chart window opens from the main window's corner the first time.
constexpr int kChartOffset = 60;

QFont windowFont() {
    QFont font;
    // The first family is the one the layout was made for; the second covers the
    // Japanese texts where it is missing.
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(kFontPixelSize);
    return font;
}

// The local files a drag holds, in its order; none unless it holds local files alone.
QStringList droppedFiles(const QMimeData* mime) {
    if (!mime || !mime->hasUrls())
        return {};
    QStringList files;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

}  // namespace

TForm1::TForm1(const QString& dataDir, QWidget* parent) : QWidget(parent), dataDir_(dataDir) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Kabuledger            Ver") + ledger::programVersion());
    setWindowIcon(programIcon());
    setFont(windowFont());
    createControls();
    setAcceptDrops(true);
    resize(kClientWidth, kClientHeight);
    // The window opens where it was designed, not where the window system would centre it.
    move(0, 0);
    bounds_ = new FormBounds(*this);
    numberFormat_ = decimal::numberFormatFromLocale(QLocale::system());
    files_ = ledger::locateFiles(dataDir_);
    createSettings();
    FormCreate();
}

void TForm1::createControls() {
    // The tab order is the order of creation: toolbar, grid, total bar.
    ToolBar1 = createToolBar(this);
    createActions();

    StringGrid1 = new StringGridView(this);
    attachGridAccessibility(*StringGrid1);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    connect(StringGrid1, &StringGridView::fixedCellClick, this, &TForm1::StringGrid1FixedCellClick);
    table_ = std::make_unique<ledger::UndoableTable>(StringGrid1->grid());
    connect(StringGrid1, &StringGridView::editingStarted, this, [this](int ACol, int ARow) {
        table_->history().beginCellEdit({ACol, ARow});
    });
    connect(StringGrid1, &StringGridView::editingFinished, this,
            [this] { table_->history().endCellEdit(); });

    Panel1 = new TotalPanel(QStringLiteral("合計配当金額"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    table_->setTotal(Panel1->text());
    Panel1->setFixedHeight(kPanelHeight);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QFont panelFont = font();
    panelFont.setPixelSize(kPanelFontPixelSize);
    Panel1->setFont(panelFont);

    // Any file, one or several, no title of its own; it remembers the folder between
    // imports.
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    chooseFileDialogKind(*OpenDialog1);
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // A path typed key by key can leave the file name field's completion list open
    // when the dialog closes; it would swallow the next click in the window.
    closeCompleterPopupsWhenFinished(*OpenDialog1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ToolBar1);
    column->addWidget(StringGrid1, 1);
    column->addWidget(Panel1);
}

void TForm1::createActions() {
    for (const UserAction& entry : userActions()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setShortcuts(entry.keys);
        // Wherever the focus is in the window; a line edit that has it, such as the cell
        // editor, claims its own editing keys (copy, paste, undo) first.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, run = entry.run] { run(*this); });
        const UserAction::Button& b = entry.button;
        if (!b.name)
            continue;
        action->setText(QString(QChar(b.glyph)));
        action->setIcon(glyphIcon(b.glyph));
        action->setToolTip(QString::fromUtf16(b.hint));
        if (b.separator)
            this->*b.separatorField = addToolSeparator(ToolBar1, b.separator, b.separatorLeft);
        this->*b.field = addToolButton(ToolBar1, b.name, b.left, action);
    }
}

void TForm1::createSettings() {
    ledger::openProgramSettingsFile(Ini, files_.settings.path);
}

void TForm1::LoadSettings() {
    const imports::BrokerColumns columns = ledger::loadProgramSettings(Ini, *bounds_);
    no = columns.no;
    name = columns.name;
    kabusu = columns.kabusu;
    tanka = columns.tanka;
    haitou = columns.haitou;
    taxRates_ = ledger::readTaxRates(Ini);
}

void TForm1::SaveSettings() {
    ledger::saveProgramSettings(Ini, files_.settings, *bounds_, {no, name, kabusu, tanka, haitou});
    if (chartBounds_)
        ledger::saveChartWindowSettings(Ini, files_.settings, *chartBounds_);
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool CanClose = true;
    FormCloseQuery(CanClose);
    if (!CanClose) {
        event->ignore();
        return;
    }
    FormClose();
    if (chartWindow_)
        chartWindow_->close();
    event->accept();
}

void TForm1::FormCreate() {
    runGuarded(this, [this] {
        // Settings come before the table. The columns are fitted only when loadTableAtStart
        // returns true; otherwise they keep their widths.
        LoadSettings();
        csvfilename = files_.holdings.path;
        if (table_->loadTableAtStart(csvfilename))
            fitColumnWidths();
    });
}

void TForm1::fitColumnWidths() {
    // Measures with the grid's own font and text measurement, so the widths match what is drawn.
    // std::ref hands over this one object instead of a copy.
    CellTextWidth width(StringGrid1->font(),
                        [this](const QString& text) { return StringGrid1->textWidth(text); });
    holdings::FitColumnWidths(StringGrid1->grid(), std::ref(width));
}

// An unchanged table closes without a question. Discard leaves CanClose at the true set here,
// while Save allows closing only if the file was really written, so a failed save keeps the window
// and its data.
void TForm1::FormCloseQuery(bool& CanClose) {
    CanClose = true;
    if (!table_->isModified())
        return;
    switch (askToSaveChanges()) {
        case SaveAnswer::Save:
            CanClose = saveTableShown();
            return;
        case SaveAnswer::Discard:
            return;
        case SaveAnswer::Cancel:
            CanClose = false;
            return;
    }
}

void TForm1::FormClose() {
    runGuarded(this, [this] { SaveSettings(); });
}

void TForm1::SaveBtnClick() {
    saveTableShown();
}

bool TForm1::saveTableShown() {
    // Becomes true only after saveTable has returned; an exception on the way leaves it false,
    // which is what FormCloseQuery relies on.
    bool saved = false;
    runGuarded(this, [this, &saved] {
        table_->saveTable(files_.holdings);
        saved = true;
    });
    return saved;
}

void TForm1::DelBtnClick() {
    runGuarded(this, [this] {
        if (confirmRowDeletion())
            table_->deleteSelectedRows();
    });
}

void TForm1::InsertBtnClick() {
    runGuarded(this, [this] { table_->insertRowsAtSelection(); });
}

void TForm1::CalcBtnClick() {
    runGuarded(this, [this] {
        try {
            table_->calculateTable(numberFormat_, taxRates_);
        } catch (const holdings::CalculationError& error) {
            // The message names the dividend per share whatever failed; the current cell
            // shows which text it was.
            StringGrid1->grid().moveCurrent({error.column(), error.row()}, false);
            StringGrid1->scrollToCurrent();
            throw;
        }
        showTotals();
    });
}

void TForm1::ReadCsvBtnClick() {
    runGuarded(this, [this] {
        const bool chosen = OpenDialog1->exec() == QDialog::Accepted;
        importAndFit(chosen ? OpenDialog1->selectedFiles() : QStringList());
    });
}

void TForm1::importAndFit(const QStringList& exportPaths) {
    std::optional<textio::UserError> unreadLine;
    if (!exportPaths.isEmpty())
        unreadLine = table_->importIntoTable(exportPaths, brokerColumns());
    // Also after a cancelled dialog and after an export that ended early; an import
    // that changed nothing leaves before this.
    fitColumnWidths();
    if (unreadLine)
        throw *unreadLine;
}

imports::BrokerColumns TForm1::brokerColumns() const {
    return {no, name, kabusu, tanka, haitou};
}

void TForm1::ChartBtnClick() {
    runGuarded(this, [this] {
        if (!chartWindow_) {
            chartWindow_ = new DividendChartWindow(
                this,
                [this] { return ledger::breakdownDividends(StringGrid1->grid(), numberFormat_); },
                [this] {
                    return ledger::calendarLines(StringGrid1->grid(), numberFormat_, taxRates_);
                });
            // Beside the main window, unless the settings file says where it was.
            chartWindow_->move(frameGeometry().topLeft() + QPoint(kChartOffset, kChartOffset));
            chartBounds_ = new FormBounds(*chartWindow_);
            ledger::loadChartWindowSettings(Ini, *chartBounds_);
            connect(StringGrid1, &StringGridView::changesShown, chartWindow_,
                    &DividendChartWindow::tableChanged);
        }
        chartWindow_->show();
        chartWindow_->raise();
        chartWindow_->activateWindow();
    });
}

void TForm1::StringGrid1FixedCellClick(int ACol, int /*ARow*/) {
    runGuarded(this, [this, ACol] {
        // A click on a column that columnAt does not know does nothing. The row plays no part.
        if (const std::optional<holdings::GridColumn> column = holdings::columnAt(ACol))
            table_->sortTableByColumn(*column, numberFormat_);
    });
}

void TForm1::undoChange() {
    runGuarded(this, [this] {
        // False means that nothing was undone, and the scroll position and total stay as they are.
        if (table_->undo())
            showUndoneOrRedone();
    });
}

void TForm1::redoChange() {
    runGuarded(this, [this] {
        if (table_->redo())
            showUndoneOrRedone();
    });
}

void TForm1::showUndoneOrRedone() {
    StringGrid1->scrollToCurrent();
    showTotals();
}

void TForm1::showTotals() {
    Panel1->setTotals(table_->total(), table_->afterTaxTotal());
}

void TForm1::copyCells() {
    runGuarded(this, [this] { QGuiApplication::clipboard()->setText(table_->copySelection()); });
}

void TForm1::pasteCells() {
    runGuarded(this, [this] {
        table_->paste(QGuiApplication::clipboard()->text());
        StringGrid1->scrollToCurrent();
    });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QStringList paths = droppedFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop has ended: the file manager waits for it, and the import may show a
    // box.
    QMetaObject::invokeMethod(
        this, [this, paths] { runGuarded(this, [this, &paths] { importAndFit(paths); }); },
        Qt::QueuedConnection);
}

void TForm1::changeEvent(QEvent* event) {
    // Numbers follow the user's regional settings as they are now.
    if (event->type() == QEvent::LocaleChange)
        numberFormat_ = decimal::numberFormatFromLocale(QLocale::system());
    QWidget::changeEvent(event);
}

// The members, table_ among them, are destroyed before the base class deletes the child widgets.
// An editingFinished signal sent that late would reach a lambda that uses the destroyed table_.
TForm1::~TForm1() {
    // The grid's editor may still report its closing while the children go.
    disconnect(StringGrid1, nullptr, this, nullptr);
}

// Catches what the constructor throws outside runGuarded, for example while the files are located
// or the settings opened. The null result makes main return 1.
std::unique_ptr<TForm1> createMainWindow(const QString& dataDir) {
    try {
        return std::make_unique<TForm1>(dataDir);
    } catch (const textio::UserError& e) {
        showApplicationError(e.message(), e.detail());
    } catch (const std::exception& e) {
        showApplicationError(QString::fromUtf8(e.what()));
    }
    return nullptr;
}
