#pragma once

#include <QObject>
#include <QSize>
#include <optional>

#include "settings/window_geometry.h"

class QWidget;

// A top-level window seen by the settings file: its outer bounds, frame included.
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
    void applyOuterSize();

    QWidget& window_;
    std::optional<QSize> wantedOuterSize_;
};
