#pragma once

#include <QIcon>
#include <QString>

class QToolButton;
class QWidget;

// The main window's toolbar: a plain widget whose buttons sit at fixed left edges,
// each showing a glyph drawn from the program's own resources.

inline constexpr int kToolBarHeight = 44;
inline constexpr int kToolButtonWidth = 31;
inline constexpr int kToolButtonHeight = 32;
inline constexpr int kToolSeparatorWidth = 8;
inline constexpr int kToolGlyphSize = 24;

struct ToolButtonInfo {
    const char* objectName;
    int left;        // left edge in the toolbar, in pixels
    char16_t glyph;  // code point of the glyph the button shows
    const char16_t* hint;
};

// The icon drawn for a glyph code point; a null icon for an unknown code point.
QIcon glyphIcon(char16_t glyph);

// Creates the toolbar widget, named "ToolBar1", as a child of parent.
QWidget* createToolBar(QWidget* parent);

// Adds a button to the toolbar: info.objectName, 31 x 32 pixels at info.left, its
// text the glyph's code point, its icon glyphIcon(info.glyph), its tooltip and its
// accessible name info.hint.
QToolButton* addToolButton(QWidget* toolBar, const ToolButtonInfo& info);

// Adds a separator 8 pixels wide at the given left edge.
QWidget* addToolSeparator(QWidget* toolBar, const char* objectName, int left);
