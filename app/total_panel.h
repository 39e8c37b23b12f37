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

    // Shows the total after tax (empty: none).
    void setAfterTax(const QString& afterTax);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeAfterTax();

    QLabel* afterTaxLabel_;
    QString afterTax_;
};
