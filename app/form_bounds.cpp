#include "form_bounds.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

// How long after showing the window a late frame still gets the asked-for size.
constexpr int kFrameWaitMs = 2000;

}  // namespace

FormBounds::FormBounds(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
}

QSize FormBounds::frameExtra() const {
    const QRect frame = window_.frameGeometry();
    return {frame.width() - window_.width(), frame.height() - window_.height()};
}

settings::WindowBounds FormBounds::outerBounds() const {
    // A minimized window reports where it returns to: its normal rectangle with the
    // frame around it. A maximized one reports the maximized rectangle.
    QRect outer = window_.frameGeometry();
    if (window_.isMinimized()) {
        const QRect normal = window_.normalGeometry();
        const QRect client = window_.geometry();
        outer = normal.adjusted(outer.left() - client.left(), outer.top() - client.top(),
                                outer.right() - client.right(), outer.bottom() - client.bottom());
    }
    return {outer.left(), outer.top(), outer.width(), outer.height()};
}

void FormBounds::setOuterLeft(int left) {
    window_.move(left, window_.frameGeometry().top());
}

void FormBounds::setOuterTop(int top) {
    window_.move(window_.frameGeometry().left(), top);
}

void FormBounds::setOuterWidth(int width) {
    const QSize outer = wantedOuterSize_.value_or(window_.frameGeometry().size());
    // A missing setting gives the current size back: nothing to apply then.
    if (width == outer.width())
        return;
    wantedOuterSize_ = QSize(width, outer.height());
    applyOuterSize();
}

void FormBounds::setOuterHeight(int height) {
    const QSize outer = wantedOuterSize_.value_or(window_.frameGeometry().size());
    if (height == outer.height())
        return;
    wantedOuterSize_ = QSize(outer.width(), height);
    applyOuterSize();
}

void FormBounds::applyOuterSize() {
    if (!wantedOuterSize_)
        return;
    const QSize client = *wantedOuterSize_ - frameExtra();
    // Sizes come unchecked from a hand-editable file; the window takes what it can.
    window_.resize(std::max(client.width(), 0), std::max(client.height(), 0));
}

bool FormBounds::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && wantedOuterSize_) {
        if (event->type() == QEvent::Show)
            QTimer::singleShot(kFrameWaitMs, this, [this] { wantedOuterSize_.reset(); });
        // The frame arrives with a move of the window once the window manager has
        // put its decorations around it.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Show) &&
            !frameExtra().isNull())
            QTimer::singleShot(0, this, [this] {
                applyOuterSize();
                wantedOuterSize_.reset();
            });
    }
    return QObject::eventFilter(watched, event);
}
