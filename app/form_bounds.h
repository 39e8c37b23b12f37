#pragma once

#include <QObject>
#include <QSize>
#include <optional>

#include "settings/window_geometry.h"

class QWidget;

// A top-level window seen by the settings file: its outer bounds, frame included.
//
// The bounds that the settings ask for before the window shows are fitted onto the
// screens (ledger::fitOntoScreens, over each screen's available area): a place that a
// larger screen or a hand-edited file left out of sight moves into view, and a size
// stops at the screen's. Bounds that ask for the window as it stands change nothing.
//
// A window manager adds its frame only after the window is shown, so a size applied
// before that cannot know how much of it the frame takes. The asked-for outer size is
// therefore kept and applied again once the frame is known (or given up after a short
// while); without that, every start would grow the window by its frame.
class FormBounds : public QObject, public settings::SettingsWindow {
public:
    explicit FormBounds(QWidget& window);

    settings::WindowBounds outerBounds() const override;
    void setOuterLeft(int left) override;
    void setOuterTop(int top) override;
    void setOuterWidth(int width) override;
    void setOuterHeight(int height) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Frame width and height beyond the client area; zero while no frame is known.
    QSize frameExtra() const;
    // Where the window stands, with the outer size it is to take.
    settings::WindowBounds standingBounds() const;
    // Takes one value of the asked-for bounds and puts the window where all that were
    // asked for so far fit.
    void ask(int settings::WindowBounds::*value, int asked);
    void applyOuterSize();

    QWidget& window_;
    // What the settings have asked for, as read: until the window shows.
    std::optional<settings::WindowBounds> asked_;
    std::optional<QSize> wantedOuterSize_;
};
