#include "total_panel.h"

#include <QResizeEvent>

namespace {

// Room between the after-tax total and the bar's right edge, and before it.
constexpr int kGap = 12;

}  // namespace

TotalPanel::TotalPanel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent), afterTax_(new QLabel(this)) {
    afterTax_->setObjectName(QStringLiteral("AfterTaxTotal"));
    afterTax_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TotalPanel::setAfterTax(const QString& afterTax) {
    afterTax_->setText(afterTax);
    placeAfterTax();
}

QString TotalPanel::afterTax() const {
    return afterTax_->text();
}

void TotalPanel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    placeAfterTax();
}

void TotalPanel::placeAfterTax() {
    // The label takes the bar's font, which is set after it is made.
    afterTax_->setFont(font());
    const int width = afterTax_->text().isEmpty() ? 0 : afterTax_->sizeHint().width();
    afterTax_->setGeometry(this->width() - frameWidth() - kGap - width, 0, width, height());
    // The same room at both sides keeps the total in the middle of the bar.
    const int room = width == 0 ? 0 : width + 2 * kGap;
    setContentsMargins(room, 0, room, 0);
}
