#pragma once

#include <QString>

// Makes the named style, a Qt style sheet shipped among the program's resources,
// the application's look. Call once QApplication exists and before any window is
// created. When no style of that name is found, a modal error box shows
// "スタイル '<name>' が見つかりません" with a single close button, the look stays as it
// was and false is returned; true when the style was applied.
bool applyAppStyle(const QString& name);

// The resource path a style of the given name is looked up at.
QString appStylePath(const QString& name);
