#pragma once

#include <QLabel>
#include <QString>

// The total bar, "Panel1": its caption, the total, centred, and at its right end the
// total after tax, a label of its own ("AfterTaxTotal"). In a bar too narrow for both the
// after-tax total is cut short at its left rather than cover the total.
class TotalPanel : public QLabel {
    Q_OBJECT
public:
    TotalPanel(const QString& caption, QWidget* parent);

    // Shows the total bar's text and the total after tax (empty: none), which stands
    // beside that text.
    void setTotals(const QString& total, const QString& afterTax);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeAfterTax();

    QLabel* afterTaxLabel_;
    QString afterTax_;
};
