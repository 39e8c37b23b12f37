#pragma once

#include <QLabel>
#include <QString>

// The total bar, "Panel1": its caption, the total, centred, and beside it at its right
// edge the total after tax, a label of its own ("AfterTaxTotal"). The caption keeps the
// middle of the bar clear of the after-tax total, so that neither covers the other.
class TotalPanel : public QLabel {
    Q_OBJECT
public:
    TotalPanel(const QString& caption, QWidget* parent);

    // Shows the total after tax (empty: none).
    void setAfterTax(const QString& afterTax);
    QString afterTax() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeAfterTax();

    QLabel* afterTax_;
};
