#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdio>

#include "cli_request.h"
#include "holdings/holdings_grid.h"

// The shown rows of the holdings grid (0 to RowCount - 1, header row first, the cells
// that the holdings file holds: holdings::FileCells) as text for a terminal or for
// scripts, in UTF-8, each line ended by LF.
namespace cli {

// Collects UTF-8 output and hands it to a file in large pieces, so that a table of a
// million rows is never held whole.
class OutputSink {
public:
    explicit OutputSink(std::FILE* file) : file_(file) {}
    ~OutputSink() { flush(); }
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    void append(QStringView text);
    void append(char c);
    // Bytes that are UTF-8 already.
    void append(QByteArrayView utf8);
    // Writes what is collected; false once any write to the file has failed.
    bool flush();

private:
    void flushWhenFull();

    std::FILE* file_;
    QByteArray pending_;
    bool failed_ = false;
};

// table: the cells left-aligned in columns, padded with blanks to the widest cell of
//   the column (East Asian wide characters counting two cells) and two blanks apart,
//   no blanks at a line's end; control characters are shown as blanks.
// csv: each row as the holdings file writes it (comma text: a cell holding a blank,
//   control character, comma or double quote is quoted, quotes doubled), which RFC 4180
//   readers accept.
// tsv: cells joined by tabs; a backslash, tab, LF or CR inside a cell is written as
//   \\, \t, \n or \r.
// json: an array with one array of strings per row (json_text.h).
void writeTable(const holdings::HoldingsGrid& grid, ShowFormat format, OutputSink& sink);

}  // namespace cli
