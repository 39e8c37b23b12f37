#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "holdings/dividend_breakdown.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QChartView;

// The window "配当グラフ": where the table's expected dividends come from. A horizontal
// bar of the expected dividend of each holding, largest first (past the 15th, the rest
// in one bar "その他"), a donut of the same shares with their percentages, and the
// total in the total bar's form as the title; without a calculated row, only a line
// that says how to get one. The window asks for the breakdown whenever the table has
// changed (tableChanged) while it is shown, and when it is shown again. Its accessible
// description lists the holdings shown, with their amounts and shares.
//
// "画像として保存" and Ctrl+S (while the window is active) save the window as a PNG
// picture, through Qt's own file dialog; a file that cannot be written is shown in the
// error box.
class DividendChartWindow : public QWidget {
    Q_OBJECT
public:
    using BreakdownSource = std::function<holdings::DividendBreakdown()>;
    // A window of its own, owned by `parent` (the main window), that draws what
    // `breakdown` gives, its amounts and percentages as the breakdown writes them.
    DividendChartWindow(QWidget* parent, BreakdownSource breakdown);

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
    void draw(const holdings::DividendBreakdown& breakdown);

    BreakdownSource breakdown_;
    bool stale_ = true;
    bool refreshQueued_ = false;
    QLabel* title_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* charts_ = nullptr;
    QChartView* bars_ = nullptr;
    QChartView* donut_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};
