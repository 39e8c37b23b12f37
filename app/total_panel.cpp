#include "total_panel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

namespace {

// Room between the after-tax total and the bar's right edge, and between it and the total.
constexpr int kGap = 12;

}  // namespace

TotalPanel::TotalPanel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent), afterTaxLabel_(new QLabel(this)) {
    afterTaxLabel_->setObjectName(QStringLiteral("AfterTaxTotal"));
    afterTaxLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TotalPanel::setTotals(const QString& total, const QString& afterTax) {
    setText(total);
    afterTax_ = afterTax;
    placeAfterTax();
}

void TotalPanel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    placeAfterTax();
}

void TotalPanel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        placeAfterTax();
}

void TotalPanel::placeAfterTax() {
    afterTaxLabel_->setFont(font());
    const QFontMetrics metrics(font());
    // Right of the centred total, as far as the bar's end.
    const int totalRight = (width() + metrics.horizontalAdvance(text())) / 2;
    const int right = width() - frameWidth() - kGap;
    const int room = std::max(right - totalRight - kGap, 0);
    const QString shown = metrics.elidedText(afterTax_, Qt::ElideLeft, room);
    const int shownWidth = metrics.horizontalAdvance(shown);
    afterTaxLabel_->setText(shown);
    afterTaxLabel_->setGeometry(right - shownWidth, 0, shownWidth, height());
}
