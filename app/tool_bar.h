#pragma once

#include <QIcon>
#include <QString>

class QAction;
class QToolButton;
class QWidget;

// The main window's toolbar: a plain widget whose buttons sit at fixed left edges,
// each showing a glyph drawn from the program's own resources.

inline constexpr int kToolBarHeight = 44;
inline constexpr int kToolButtonWidth = 31;
inline constexpr int kToolButtonHeight = 32;
inline constexpr int kToolSeparatorWidth = 8;
inline constexpr int kToolGlyphSize = 24;

// The icon drawn for a glyph code point; a null icon for an unknown code point.
QIcon glyphIcon(char16_t glyph);

// Creates the toolbar widget, named "ToolBar1", as a child of parent.
QWidget* createToolBar(QWidget* parent);

// Adds a button named `objectName` to the toolbar, 31 x 32 pixels at `left`, that takes
// `action` (its glyph text, icon, tooltip and trigger: QToolButton::setDefaultAction),
// with the action's tooltip as its accessible name.
QToolButton* addToolButton(QWidget* toolBar, const char* objectName, int left, QAction* action);

// Adds a separator 8 pixels wide at the given left edge.
QWidget* addToolSeparator(QWidget* toolBar, const char* objectName, int left);
