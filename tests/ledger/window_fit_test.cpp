/*
 * Checks fitOntoScreens, which takes a window's stored bounds and the available areas and gives
 * back the bounds to use. The table test runs each case through it once and compares place and
 * size together. In those cases, bounds with enough of the window in view keep their place, with a
 * size larger than the screen cut to it, and others move inside the screen nearest their top left
 * corner. Two further tests cover having no usable screen and a corner equally far from two
 * screens.
 */
#include "ledger/window_fit.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace settings {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// WindowBounds. A failed comparison then prints numbers such as {120, 80, 846 x 559} instead of
// raw bytes.
void PrintTo(const WindowBounds& b, std::ostream* os) {
    *os << "{" << b.left << ", " << b.top << ", " << b.width << " x " << b.height << "}";
}
}  // namespace settings

namespace ledger {
namespace {

using settings::WindowBounds;

// Available areas, as a desktop reports them: a panel takes the bottom 24 pixels.
const QList<QRect> kOneScreen = {QRect(0, 0, 1280, 1000)};
// A wide screen and, to its right, a smaller one that starts where it ends.
const QList<QRect> kSideBySide = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
// The first screen at the origin, a second to its left and a little higher.
const QList<QRect> kLeftOfTheFirst = {QRect(0, 0, 1920, 1080), QRect(-1280, -200, 1280, 1024)};

struct Case {
    const char* what;
    // A reference, so each case names one of the constant lists above, which live longer than the
    // table.
    const QList<QRect>& screens;
    WindowBounds stored;
    WindowBounds expected;
};

// Enough in view means 100 pixels across and 50 down, or the whole side where the window is
// smaller. At left 1180 exactly 1280 - 1180 = 100 pixels show and the place stands; at 1181 only
// 99 do, so the window moves to 1280 - 846 = 434.
TEST(WindowFitTest, APlaceThatShowsStandsAndOneThatDoesNotMovesOntoTheNearestScreen) {
    // The move reckons with the size after it is cut: 2560 x 1440 becomes 1280 x 1000, which fits
    // only at 0, 0. Zero and negative sizes come back as they were, and an empty window may go no
    // further than the last pixel, 1279 or 999. With INT_MAX everywhere, left plus width would not
    // fit an int.
    const Case cases[] = {
        // One screen.
        {"on the screen", kOneScreen, {120, 80, 846, 559}, {120, 80, 846, 559}},
        {"from a larger screen", kOneScreen, {3000, 80, 846, 559}, {434, 80, 846, 559}},
        {"far to the left", kOneScreen, {-5000, 80, 846, 559}, {0, 80, 846, 559}},
        {"above the top", kOneScreen, {120, -200, 846, 559}, {120, 0, 846, 559}},
        {"below the bottom", kOneScreen, {120, 5000, 846, 559}, {120, 441, 846, 559}},
        {"100 pixels show at the right", kOneScreen, {1180, 80, 846, 559}, {1180, 80, 846, 559}},
        {"99 pixels show at the right", kOneScreen, {1181, 80, 846, 559}, {434, 80, 846, 559}},
        {"50 pixels show at the bottom", kOneScreen, {120, 950, 846, 559}, {120, 950, 846, 559}},
        {"49 pixels show at the bottom", kOneScreen, {120, 951, 846, 559}, {120, 441, 846, 559}},
        {"a small window shows whole", kOneScreen, {1250, 960, 30, 40}, {1250, 960, 30, 40}},
        {"a window of no size at the last pixel", kOneScreen, {1279, 999, 0, 0}, {1279, 999, 0, 0}},
        {"a window of no size past the edge", kOneScreen, {1280, 80, 0, 0}, {1279, 80, 0, 0}},
        {"a window of no size below the bottom", kOneScreen, {120, 1000, 0, 0}, {120, 999, 0, 0}},
        {"too wide", kOneScreen, {120, 80, 40000, 559}, {120, 80, 1280, 559}},
        {"too high", kOneScreen, {120, 80, 846, 40000}, {120, 80, 846, 1000}},
        {"a negative size", kOneScreen, {120, 80, -5, -7}, {120, 80, -5, -7}},
        {"the largest int everywhere",
         kOneScreen,
         {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
         {0, 0, 1280, 1000}},
        {"the smallest int everywhere",
         kOneScreen,
         {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
         {0, 0, INT_MIN, INT_MIN}},
        {"from a larger screen, too large",
         kOneScreen,
         {3000, 2000, 2560, 1440},
         {0, 0, 1280, 1000}},
        // Two screens side by side.
        {"on the second", kSideBySide, {2000, 100, 846, 559}, {2000, 100, 846, 559}},
        {"across both, 120 pixels on the first",
         kSideBySide,
         {1800, 100, 846, 559},
         {1800, 100, 846, 559}},
        {"across both, 50 pixels on the first",
         kSideBySide,
         {1870, 100, 846, 559},
         {1074, 100, 846, 559}},
        {"right of the second", kSideBySide, {5000, 100, 846, 559}, {2354, 100, 846, 559}},
        {"too high for the second", kSideBySide, {2000, 100, 846, 2000}, {2000, 100, 846, 1024}},
        {"too high for the first", kSideBySide, {100, 100, 846, 2000}, {100, 100, 846, 1040}},
        {"too wide for the second, kept where it is",
         kSideBySide,
         {2000, 100, 40000, 559},
         {2000, 100, 1280, 559}},
        {"below the shorter second", kSideBySide, {2000, 1030, 846, 559}, {2000, 465, 846, 559}},
        // A screen at negative coordinates.
        {"on the left screen", kLeftOfTheFirst, {-1000, -150, 846, 559}, {-1000, -150, 846, 559}},
        {"left of the left screen",
         kLeftOfTheFirst,
         {-5000, 100, 846, 559},
         {-1280, 100, 846, 559}},
        {"above the left screen",
         kLeftOfTheFirst,
         {-1000, -300, 846, 559},
         {-1000, -200, 846, 559}},
        {"100 pixels on the left screen",
         kLeftOfTheFirst,
         {-100, 100, 846, 559},
         {-100, 100, 846, 559}},
        {"99 pixels on the left screen",
         kLeftOfTheFirst,
         {-99, 100, 846, 559},
         {-846, 100, 846, 559}},
        {"below both, nearer the first",
         kLeftOfTheFirst,
         {500, 3000, 846, 559},
         {500, 521, 846, 559}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitOntoScreens(c.stored, c.screens), c.expected) << c.what;
}

TEST(WindowFitTest, WithoutAScreenTheStoredBoundsStand) {
    const WindowBounds stored{3000, -5000, 40000, 0};
    EXPECT_EQ(fitOntoScreens(stored, {}), stored);
    // A null rectangle has no area to show anything on, so a list holding only that counts as no
    // screen at all.
    EXPECT_EQ(fitOntoScreens(stored, {QRect()}), stored);
}

// A corner as near to two screens goes onto the first, the one the system lists first.
TEST(WindowFitTest, OfEquallyNearScreensTheFirstTakesTheWindow) {
    // The first area ends at row 499 and the second starts at row 599, so a corner at row 549 is
    // 50 rows from both. On the upper screen the window ends flush with the bottom: 500 - 200 =
    // 300.
    const QList<QRect> aboveAndBelow = {QRect(0, 0, 1000, 500), QRect(0, 599, 1000, 500)};
    EXPECT_EQ(fitOntoScreens({100, 549, 300, 200}, aboveAndBelow),
              (WindowBounds{100, 300, 300, 200}));
    // The same two areas in the other order give the other answer, 599, which shows that list
    // order settles the tie and not the position of the screens.
    const QList<QRect> swapped = {aboveAndBelow[1], aboveAndBelow[0]};
    EXPECT_EQ(fitOntoScreens({100, 549, 300, 200}, swapped), (WindowBounds{100, 599, 300, 200}));
}

}  // namespace
}  // namespace ledger
