#pragma once

#include <QStringView>
#include <string>
#include <string_view>

#include "holdings/file_cells.h"
#include "holdings/utf8_holdings.h"

// The table as `show --format json` writes it, a row at a time: the compact text that
// QJsonDocument gives for an array of rows, each an array of the cell texts as the
// holdings file holds them (10, or 12 with the account and pay months), followed by LF. Written row
// by row, the output of a million rows is never held whole.
namespace cli {

// A text as a JSON string, in UTF-8, as QJsonDocument writes it: in double quotes, with
// \" and \\ for a quote and a backslash, \b \f \n \r \t for those controls and \u00XX
// (lower-case hex) for the other characters below U+0020; every other character as
// itself, but a surrogate without its pair as \uXXXX.
void appendJsonString(QStringView text, std::string& out);
// The same for text that is valid UTF-8 already, which holds no lone surrogate.
void appendJsonString(std::string_view utf8, std::string& out);

// Row `index` (0 for the header row) as the table's array holds it: "[" before the first
// row or "," before any other, then the array of its first `fields` cells.
void appendJsonUtf8Row(qsizetype index, const holdings::Utf8Cells& cells, int fields,
                       std::string& out);
// The same for row `row` of a table, with the cells its file holds.
void appendJsonRow(const holdings::FileCells& cells, int row, std::string& out);

// What follows the last row.
inline constexpr std::string_view kJsonTableEnd = "]\n";

}  // namespace cli
