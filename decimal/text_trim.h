#pragma once

#include <QStringView>

namespace decimal {

// The part of the text without every code unit of U+0020 or below (blanks, tabs, line
// breaks, control characters) at either end. U+00A0 and U+3000 stay.
QStringView trimText(QStringView text);

}  // namespace decimal
