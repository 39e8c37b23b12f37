#include "window_fit.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace ledger {

namespace {

// Edges in 64 bits: a stored edge plus a stored size can lie far beyond an int.
struct Edges {
    qint64 left;
    qint64 top;
    qint64 right;  // just past the last column
    qint64 bottom;
};

Edges edgesOf(const QRect& r) {
    return {r.left(), r.top(), qint64{r.left()} + r.width(), qint64{r.top()} + r.height()};
}

// What shows of a run of `length` pixels from `start` (inside [begin, end)) up to `end`.
qint64 shownFrom(qint64 start, qint64 length, qint64 end) {
    return std::min(start + length, end) - start;
}

bool holdsPlace(const Edges& screen, const settings::WindowBounds& w) {
    if (w.left < screen.left || w.left >= screen.right || w.top < screen.top ||
        w.top >= screen.bottom)
        return false;
    const qint64 width = std::max(w.width, 0);
    const qint64 height = std::max(w.height, 0);
    return shownFrom(w.left, width, screen.right) >= std::min<qint64>(kVisibleWidth, width) &&
           shownFrom(w.top, height, screen.bottom) >= std::min<qint64>(kVisibleHeight, height);
}

// How far a point lies outside the screen along one axis; 0 inside.
qint64 distanceOutside(qint64 point, qint64 begin, qint64 end) {
    if (point < begin)
        return begin - point;
    if (point >= end)
        return point - (end - 1);
    return 0;
}

// Squared, in floating point: a distance may take 33 bits, its square more than 64.
double squaredDistance(const Edges& screen, const settings::WindowBounds& w) {
    const auto dx = static_cast<double>(distanceOutside(w.left, screen.left, screen.right));
    const auto dy = static_cast<double>(distanceOutside(w.top, screen.top, screen.bottom));
    return dx * dx + dy * dy;
}

// The edge that puts a window of `length` (at most the screen's) on the screen, as near
// to `start` as it can be; a window of no size still has its corner on it.
int edgeOnScreen(qint64 start, qint64 length, qint64 begin, qint64 end) {
    return static_cast<int>(std::clamp(start, begin, end - std::max<qint64>(length, 1)));
}

}  // namespace

settings::WindowBounds fitOntoScreens(const settings::WindowBounds& stored,
                                      const QList<QRect>& screens) {
    std::optional<Edges> holding;  // the screen that holds the place
    std::optional<Edges> nearest;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const QRect& area : screens) {
        if (area.isEmpty())
            continue;
        const Edges screen = edgesOf(area);
        if (holdsPlace(screen, stored)) {
            holding = screen;
            break;
        }
        if (const double d = squaredDistance(screen, stored); d < nearestDistance) {
            nearest = screen;
            nearestDistance = d;
        }
    }
    const std::optional<Edges> target = holding ? holding : nearest;
    if (!target)
        return stored;

    settings::WindowBounds fitted = stored;
    fitted.width = static_cast<int>(std::min<qint64>(stored.width, target->right - target->left));
    fitted.height = static_cast<int>(std::min<qint64>(stored.height, target->bottom - target->top));
    if (!holding) {
        fitted.left = edgeOnScreen(stored.left, fitted.width, target->left, target->right);
        fitted.top = edgeOnScreen(stored.top, fitted.height, target->top, target->bottom);
    }
    return fitted;
}

}  // namespace ledger
