#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>

// Comma text: one table row as a line of comma-separated fields with quoting.
namespace holdings {

// Joins the texts with "," and nothing at either end. A text is quoted when it
// contains a character of code 1..32, a double quote or a comma: it is then put in
// double quotes with every double quote inside doubled. An empty text gives an
// empty field. No other character (DEL, U+3000, ...) causes quoting.
QString formatCommaText(std::span<const QString> texts);

// Splits one line of comma text into its fields, in order. Blanks and control
// characters (codes 1..32) separate fields; a quoted field runs to its closing quote
// (doubled quotes stand for one) or to the end of the line; a comma as the last
// character adds one empty field; a NUL ends the line. An empty or blank line gives
// no field. Empty fields come back as empty texts.
QStringList parseCommaText(QStringView line);

}  // namespace holdings
