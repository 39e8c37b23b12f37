#pragma once

// What the settings file needs of a window to store and restore where it stands. The
// settings library knows no widgets: the main window implements SettingsWindow with
// Qt, and tests implement it with a plain record.
namespace settings {

// A window's outer bounds (frame included) in pixels.
struct WindowBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

// Edges and sizes come from hand-editable files, so their sums wrap around in 32 bits
// instead of overflowing.
inline int wrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}
inline int wrappingSubtract(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}

// Show commands of a window placement.
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;

// A window's full placement: its state and the rectangle it returns to from that state.
// The normal rectangle is given by its edges: right = left + width, bottom = top +
// height (the edges lie just outside the window).
struct WindowPlacement {
    int flags = 0;
    int showCmd = kShowNormal;
    int minX = -1;  // where the window shows while minimized
    int minY = -1;
    int maxX = -1;  // where the window shows while maximized
    int maxY = -1;
    int normalLeft = 0;
    int normalTop = 0;
    int normalRight = 0;
    int normalBottom = 0;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

class SettingsWindow {
public:
    virtual ~SettingsWindow() = default;

    // The outer bounds as they stand now: for a maximized window the maximized
    // rectangle, for a minimized window the rectangle it is restored to. With Qt:
    // frameGeometry(), or normalGeometry() grown by the frame for a minimized window.
    virtual WindowBounds outerBounds() const = 0;
    // Each moves or resizes the outer bounds, keeping the other three values. Values
    // arrive unchecked (off-screen positions, zero or negative sizes); the window
    // applies them as far as it can.
    virtual void setOuterLeft(int left) = 0;
    virtual void setOuterTop(int top) = 0;
    virtual void setOuterWidth(int width) = 0;
    virtual void setOuterHeight(int height) = 0;

    // The full placement. By default a window in the normal state at its outer bounds,
    // which is all a window that never stores its placement needs.
    virtual WindowPlacement placement() const {
        const WindowBounds b = outerBounds();
        WindowPlacement p;
        p.normalLeft = b.left;
        p.normalTop = b.top;
        p.normalRight = wrappingAdd(b.left, b.width);
        p.normalBottom = wrappingAdd(b.top, b.height);
        return p;
    }
    // Applies a placement. By default only the normal rectangle, as outer bounds.
    virtual void setPlacement(const WindowPlacement& p) {
        setOuterLeft(p.normalLeft);
        setOuterTop(p.normalTop);
        setOuterWidth(wrappingSubtract(p.normalRight, p.normalLeft));
        setOuterHeight(wrappingSubtract(p.normalBottom, p.normalTop));
    }
};

}  // namespace settings
