#include "dividend_chart.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "file_dialogs.h"
#include "message_boxes.h"
#include "textio/file_replacement.h"

namespace {

constexpr int kDefaultWidth = 940;
constexpr int kDefaultHeight = 780;
constexpr int kTitlePixelSize = 16;
// How much of the longest bar's length is added beyond it for its label.
constexpr double kLabelRoom = 0.15;
// Below this share a slice is too thin for a label that can be read.
constexpr double kSmallestLabelledPercent = 2;

// A chart of its own, without the frame and legend that the charts need not repeat (the
// calendar, with two series, shows its legend again).
QChart* bareChart() {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// The axes of a bar chart: its categories along one side, whole numbers from `low` to
// `high`, rounded outwards to nice ones, along another.
void attachAxes(QChart* chart, QAbstractBarSeries* series, const QStringList& labels,
                Qt::Alignment categoriesSide, double low, double high, Qt::Alignment valuesSide) {
    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    chart->addAxis(categories, categoriesSide);
    series->attachAxis(categories);
    auto* values = new QValueAxis;
    values->setRange(low, high);
    values->applyNiceNumbers();
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(values, valuesSide);
    series->attachAxis(values);
}

// The bars, the largest at the top: a horizontal bar chart draws its first category at
// the bottom, so the categories go in from the smallest.
QChart* barsOf(const holdings::DividendBreakdown& breakdown) {
    auto* set = new QBarSet(QStringLiteral("予想配当"));
    // Beside its bar, not on it: dark as the window's text.
    set->setLabelColor(QColor(0x23, 0x41, 0x5f));
    QStringList labels;
    double lowest = 0;
    double highest = 0;
    for (auto it = breakdown.shares.rbegin(); it != breakdown.shares.rend(); ++it) {
        *set << it->amount;
        labels << it->label;
        lowest = std::min(lowest, it->amount);
        highest = std::max(highest, it->amount);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    QChart* chart = bareChart();
    chart->addSeries(series);
    // Room beyond the longest bar for its label.
    const double span = highest > lowest ? highest - lowest : 1;
    attachAxes(chart, series, labels, Qt::AlignLeft, lowest < 0 ? lowest - span * kLabelRoom : 0,
               highest + span * kLabelRoom, Qt::AlignBottom);
    return chart;
}

// The donut of the shares that are more than nothing: a slice cannot stand for a share
// of zero or less.
QChart* donutOf(const holdings::DividendBreakdown& breakdown) {
    auto* series = new QPieSeries;
    // Small enough that the labels around it fit the chart.
    series->setPieSize(0.55);
    series->setHoleSize(0.32);
    for (const holdings::DividendShare& share : breakdown.shares) {
        if (share.amount <= 0)
            continue;
        QPieSlice* slice = series->append(share.label, share.amount);
        // The bars carry the names; a slice has room for the code and its share.
        slice->setLabel(share.shortLabel + u' ' + share.percentText + u'%');
        slice->setLabelVisible(share.percent >= kSmallestLabelledPercent);
    }
    QChart* chart = bareChart();
    chart->addSeries(series);
    return chart;
}

// The calendar: a bar before tax and one after tax for each month, side by side, under
// a legend that names the two.
QChart* monthsOf(const holdings::CalendarLines& calendar) {
    auto* before = new QBarSet(QStringLiteral("税引前"));
    auto* after = new QBarSet(QStringLiteral("税引後"));
    QStringList labels;
    double highest = 0;
    for (const holdings::CalendarLine& line : calendar.months) {
        *before << line.beforeTax;
        *after << line.afterTax;
        labels << line.label;
        highest = std::max(highest, line.beforeTax);
    }
    auto* series = new QBarSeries;
    series->append(before);
    series->append(after);
    QChart* chart = bareChart();
    chart->legend()->show();
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->addSeries(series);
    attachAxes(chart, series, labels, Qt::AlignBottom, 0, highest > 0 ? highest : 1, Qt::AlignLeft);
    return chart;
}

// What a screen reader reads of the window: each holding shown, its amount and share,
// then each month of the calendar and the year.
QString descriptionOf(const holdings::DividendBreakdown& breakdown,
                      const holdings::CalendarLines& calendar) {
    QStringList lines{breakdown.caption};
    for (const holdings::DividendShare& share : breakdown.shares)
        lines
            << QStringLiteral("%1: %2 (%3%)").arg(share.label, share.amountText, share.percentText);
    for (const holdings::CalendarLine& line : calendar.months)
        lines << line.text();
    lines << calendar.year.text();
    return lines.join(u'\n');
}

QChartView* emptyChartView(const QString& name, QWidget* parent) {
    auto* view = new QChartView(bareChart(), parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

void replaceChart(QChartView* view, QChart* chart) {
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

}  // namespace

DividendChartWindow::DividendChartWindow(QWidget* parent, BreakdownSource breakdown,
                                         CalendarSource calendar)
    : QWidget(parent, Qt::Window),
      breakdown_(std::move(breakdown)),
      calendar_(std::move(calendar)) {
    setObjectName(QStringLiteral("DividendChart"));
    setWindowTitle(QStringLiteral("配当グラフ"));
    resize(kDefaultWidth, kDefaultHeight);
    createControls();
}

void DividendChartWindow::createControls() {
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("ChartTitle"));
    title_->setAlignment(Qt::AlignCenter);
    QFont titleFont = font();
    titleFont.setPixelSize(kTitlePixelSize);
    title_->setFont(titleFont);

    empty_ = new QLabel(QStringLiteral("配当金計算を実行すると、ここに配当の内訳が表示されます。"),
                        this);
    empty_->setObjectName(QStringLiteral("ChartEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);

    charts_ = new QWidget(this);
    bars_ = emptyChartView(QStringLiteral("ChartBars"), charts_);
    donut_ = emptyChartView(QStringLiteral("ChartDonut"), charts_);
    months_ = emptyChartView(QStringLiteral("ChartCalendar"), charts_);
    year_ = new QLabel(charts_);
    year_->setObjectName(QStringLiteral("CalendarYear"));
    year_->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout;
    row->addWidget(bars_, 1);
    row->addWidget(donut_, 1);
    auto* rows = new QVBoxLayout(charts_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(row, 3);
    rows->addWidget(months_, 2);
    rows->addWidget(year_);

    pages_ = new QStackedWidget(this);
    pages_->addWidget(empty_);
    pages_->addWidget(charts_);

    saveButton_ = new QPushButton(QStringLiteral("画像として保存"), this);
    saveButton_->setObjectName(QStringLiteral("SaveImageBtn"));
    connect(saveButton_, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { savePicture(); }); });
    auto* save = new QAction(this);
    save->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_S));
    save->setShortcutContext(Qt::WindowShortcut);
    addAction(save);
    connect(save, &QAction::triggered, this,
            [this] { runGuarded(this, [this] { savePicture(); }); });

    auto* column = new QVBoxLayout(this);
    column->addWidget(title_);
    column->addWidget(pages_, 1);
    column->addWidget(saveButton_, 0, Qt::AlignRight);
}

bool DividendChartWindow::showsHoldings() const {
    return pages_->currentWidget() == charts_;
}

void DividendChartWindow::tableChanged() {
    stale_ = true;
    if (!isVisible() || refreshQueued_)
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void DividendChartWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_)
        refresh();
}

void DividendChartWindow::refresh() {
    refreshQueued_ = false;
    if (!stale_)
        return;
    stale_ = false;
    runGuarded(this, [this] { draw(breakdown_(), calendar_()); });
}

void DividendChartWindow::draw(const holdings::DividendBreakdown& breakdown,
                               const holdings::CalendarLines& calendar) {
    if (breakdown.holdings == 0) {
        title_->clear();
        pages_->setCurrentWidget(empty_);
        replaceChart(bars_, bareChart());
        replaceChart(donut_, bareChart());
        replaceChart(months_, bareChart());
        year_->clear();
        setAccessibleDescription(empty_->text());
        return;
    }
    title_->setText(breakdown.caption);
    replaceChart(bars_, barsOf(breakdown));
    replaceChart(donut_, donutOf(breakdown));
    replaceChart(months_, monthsOf(calendar));
    year_->setText(calendar.year.text());
    pages_->setCurrentWidget(charts_);
    setAccessibleDescription(descriptionOf(breakdown, calendar));
}

void DividendChartWindow::savePicture() {
    QFileDialog dialog(this);
    chooseFileDialogKind(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PNG (*.png)"));
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(QStringLiteral("配当グラフ.png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    grab().save(&buffer, "PNG");
    // Written as the holdings file is: the old picture stays whole until the new one is.
    textio::replaceFile(
        path, [&png](const textio::ByteSink& sink) { sink(png); },
        textio::WriteFailure::WriteError);
}
