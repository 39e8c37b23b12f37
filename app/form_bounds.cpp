#include "form_bounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "ledger/window_fit.h"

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
    ask(&settings::WindowBounds::left, left);
}

void FormBounds::setOuterTop(int top) {
    ask(&settings::WindowBounds::top, top);
}

void FormBounds::setOuterWidth(int width) {
    ask(&settings::WindowBounds::width, width);
}

void FormBounds::setOuterHeight(int height) {
    ask(&settings::WindowBounds::height, height);
}

settings::WindowBounds FormBounds::standingBounds() const {
    const QRect frame = window_.frameGeometry();
    const QSize outer = wantedOuterSize_.value_or(frame.size());
    return {frame.left(), frame.top(), outer.width(), outer.height()};
}

void FormBounds::ask(int settings::WindowBounds::*value, int asked) {
    const settings::WindowBounds standing = standingBounds();
    settings::WindowBounds wanted = asked_.value_or(standing);
    wanted.*value = asked;
    asked_ = wanted;
    // A missing setting gives the current value back: nothing to apply then.
    if (wanted == standing)
        return;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const settings::WindowBounds fitted = ledger::fitOntoScreens(wanted, screens);
    if (fitted.left != standing.left || fitted.top != standing.top)
        window_.move(fitted.left, fitted.top);
    if (fitted.width != standing.width || fitted.height != standing.height) {
        wantedOuterSize_ = QSize(fitted.width, fitted.height);
        applyOuterSize();
    }
}

void FormBounds::applyOuterSize() {
    if (!wantedOuterSize_)
        return;
    const QSize client = *wantedOuterSize_ - frameExtra();
    // A stored size may still be zero or negative; the window takes what it can.
    window_.resize(std::max(client.width(), 0), std::max(client.height(), 0));
}

bool FormBounds::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Show)
        asked_.reset();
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
