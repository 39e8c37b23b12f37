#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "holdings/calendar_lines.h"
#include "holdings/dividend_breakdown.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QChartView;

// The window "配当グラフ": where the table's expected dividends come from and when they
// arrive. A horizontal bar of the expected dividend of each holding, largest first (past
// the 15th, the rest in one bar "その他"), a donut of the same shares with their
// percentages, and the total in the total bar's form as the title; below them the
// calendar of payments: for each month (and 未設定 where it holds any) a bar before and
// one after tax side by side, and the year's totals. Without a calculated row, only a
// line that says how to get one. The window asks for the breakdown and the calendar
// whenever the table has changed (tableChanged) while it is shown, and when it is shown
// again. Its accessible description lists the holdings shown, with their amounts and
// shares, then the calendar a line per month, then the year.
//
// "画像として保存" and Ctrl+S (while the window is active) save the window as a PNG
// picture, through Qt's own file dialog; a file that cannot be written is shown in the
// error box.
class DividendChartWindow : public QWidget {
    Q_OBJECT
public:
    using BreakdownSource = std::function<holdings::DividendBreakdown()>;
    using CalendarSource = std::function<holdings::CalendarLines()>;
    // A window of its own, owned by `parent` (the main window), that draws what
    // `breakdown` and `calendar` give, their amounts and percentages as they write them.
    DividendChartWindow(QWidget* parent, BreakdownSource breakdown, CalendarSource calendar);

    // Whether the window shows holdings now (not the line that asks for a calculation).
    bool showsHoldings() const;
    // The picture saved: the window as it stands.
    void savePicture();

public slots:
    // The table changed: the window follows it once the event loop comes round, so that
    // many changes at once draw it once.
    void tableChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void refresh();
    void draw(const holdings::DividendBreakdown& breakdown,
              const holdings::CalendarLines& calendar);

    BreakdownSource breakdown_;
    CalendarSource calendar_;
    bool stale_ = true;
    bool refreshQueued_ = false;
    QLabel* title_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* charts_ = nullptr;
    QChartView* bars_ = nullptr;
    QChartView* donut_ = nullptr;
    QChartView* months_ = nullptr;
    QLabel* year_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};
