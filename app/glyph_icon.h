#pragma once

#include <QIcon>
#include <QLatin1StringView>

// The pictures of the program's own: the toolbar's glyphs and the program's icon, as
// this system draws them. glyph_icon.cpp holds the form for systems whose Qt reads SVG,
// glyph_icon_windows.cpp the Windows one, which draws with the font the buttons were
// designed for where Windows has it and shows pictures drawn at build time otherwise.

// The icon of the toolbar glyph `glyph` (its code point in "Segoe MDL2 Assets"), whose
// drawing among the program's resources is called `name` ("save", "import", ...).
QIcon glyphIconOf(char16_t glyph, QLatin1StringView name);

// The program's icon, for its windows.
QIcon programIcon();
