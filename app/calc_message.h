#pragma once

#include <QString>

// Shows the calculation's failure message modally, centred on the screen: the
// application title as caption, no icon, one OK button.
void showCalculationMessage(const QString& text);
