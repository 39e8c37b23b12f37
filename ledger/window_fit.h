#pragma once

#include <QList>
#include <QRect>

#include "settings/window_geometry.h"

// Where a window goes that the settings file places: the file may come from a larger
// screen, or hold any number at all, and the window must still open where the user can
// see it and take hold of it, at a size the screen can show.
namespace ledger {

// How much of a window, from its top-left corner, must lie on the screen that holds
// that corner for its stored place to stand (all of it when it is smaller).
inline constexpr int kVisibleWidth = 100;
inline constexpr int kVisibleHeight = 50;

// The outer bounds a window takes whose settings ask for `stored`, given the available
// area of every screen (without panels and docks), the first screen first:
// - the place stands while the top-left corner lies on a screen and at least
//   kVisibleWidth x kVisibleHeight of the window lies on that same screen; otherwise
//   the window moves, as little as it takes, wholly onto the screen nearest to its
//   corner (the first of equally near ones);
// - the size stands up to the width and height of the screen the window ends up on;
//   a zero or negative size stands as it is.
// Every value that fits is given back exactly. Any int is taken, the extremes
// included. No screen (or only empty ones) gives `stored` back.
settings::WindowBounds fitOntoScreens(const settings::WindowBounds& stored,
                                      const QList<QRect>& screens);

}  // namespace ledger
