#pragma once

#include <QByteArray>
#include <QString>

// The names a new file goes by before it takes the place of the file it replaces.
namespace textio {

// As many names of its own as a new file tries before it gives up.
inline constexpr int kReplacementNameTries = 16;

// The file that a path stands for: a symbolic link is followed to the file it names, as
// far as links go, a missing one included (a Windows shortcut is a file of its own).
QString fileBehind(const QString& path);

// "<file>.XXXXXX", six letters or digits at random.
QByteArray nameBeside(const QByteArray& file);

}  // namespace textio
