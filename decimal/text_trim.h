#pragma once

#include <QString>
#include <QStringView>

namespace decimal {

// The text without every code unit of U+0020 or below (blanks, tabs, line breaks,
// control characters) at either end. U+00A0 and U+3000 stay. The QString overload
// returns a shared copy when there is nothing to remove.
QString trimText(QStringView text);
QString trimText(const QString& text);

}  // namespace decimal
