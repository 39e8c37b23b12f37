/*
 * Renders the grid in one of four text forms and sends it through OutputSink, which gathers bytes
 * and passes them on about a megabyte at a time. The aligned, tab-separated and JSON writers read
 * cells through FileCells, while the comma text comes from the grid a whole row at a time.
 * Appending never reports a failed write: the sink remembers it and flush returns it, so the
 * caller has to flush at the end and check the result.
 */
#include "table_output.h"

#include <algorithm>
#include <array>

#include "console_output.h"
#include "display_width.h"
#include "holdings/comma_text.h"
#include "holdings/file_cells.h"
#include "json_text.h"

namespace cli {

namespace {

// A threshold, not a limit: the size is checked after each append, so the buffer can exceed it by
// the last piece.
constexpr qsizetype kFlushBytes = 1 << 20;
constexpr int kColumnGap = 2;

bool isControl(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0);
}

// Replaces each control character with one blank, as a line feed or tab inside a cell would break
// the column alignment.
QString terminalText(QStringView cell) {
    QString shown = cell.toString();
    if (std::none_of(cell.begin(), cell.end(), isControl))
        return shown;
    for (QChar& c : shown)
        if (isControl(c))
            c = u' ';
    return shown;
}

// Makes two passes, since the widths are known only once every row has been measured. Both must
// measure the same terminalText, or the padding count could turn negative. In a column 8 cells
// wide, a text taking 2 cells is followed by 8 - 2 + 2 = 8 blanks.
void writeAligned(const holdings::HoldingsGrid& grid, OutputSink& sink) {
    const holdings::FileCells cells(grid);
    const int rows = grid.RowCount();
    std::array<int, holdings::kGridColumnCount> widths{};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cells.fields(); ++c)
            widths[c] = std::max(widths[c], displayWidth(terminalText(cells.cell(c, r))));

    QString line;
    for (int r = 0; r < rows; ++r) {
        line.clear();
        for (int c = 0; c < cells.fields(); ++c) {
            const QString text = terminalText(cells.cell(c, r));
            line += text;
            if (c != cells.fields() - 1)
                line += QString(widths[c] - displayWidth(text) + kColumnGap, u' ');
        }
        // The last column gets no padding, but empty cells before an empty last one still leave
        // blanks. A cell's own trailing blanks at the line's end go too.
        while (line.endsWith(u' '))
            line.chop(1);
        sink.append(line);
        sink.append('\n');
    }
}

void writeCommaText(const holdings::HoldingsGrid& grid, OutputSink& sink) {
    for (int r = 0; r < grid.RowCount(); ++r) {
        sink.append(grid.rowCommaText(r));
        sink.append('\n');
    }
}

QString tsvField(QStringView cell) {
    QString field;
    field.reserve(cell.size());
    for (QChar c : cell) {
        switch (c.unicode()) {
            case u'\\':
                // Doubling the backslash keeps the escapes reversible: a real tab becomes \t,
                // while a backslash followed by the letter t becomes \\t.
                field += QStringLiteral("\\\\");
                break;
            case u'\t':
                field += QStringLiteral("\\t");
                break;
            case u'\n':
                field += QStringLiteral("\\n");
                break;
            case u'\r':
                field += QStringLiteral("\\r");
                break;
            default:
                field += c;
        }
    }
    return field;
}

void writeTabSeparated(const holdings::HoldingsGrid& grid, OutputSink& sink) {
    const holdings::FileCells cells(grid);
    for (int r = 0; r < grid.RowCount(); ++r) {
        for (int c = 0; c < cells.fields(); ++c) {
            // Gives one tab between cells only as long as kColNumber is the index of the first
            // column.
            if (c != holdings::kColNumber)
                sink.append('\t');
            sink.append(tsvField(cells.cell(c, r)));
        }
        sink.append('\n');
    }
}

void writeJson(const holdings::HoldingsGrid& grid, OutputSink& sink) {
    const holdings::FileCells cells(grid);
    std::string row;
    for (int r = 0; r < grid.RowCount(); ++r) {
        row.clear();
        appendJsonRow(cells, r, row);
        sink.append(row);
    }
    sink.append(kJsonTableEnd);
}

}  // namespace

void OutputSink::append(QStringView text) {
    // Each call is converted on its own, so a surrogate pair must not be split between two calls.
    pending_ += text.toUtf8();
    flushWhenFull();
}

void OutputSink::append(QByteArrayView utf8) {
    pending_ += utf8;
    flushWhenFull();
}

void OutputSink::append(char c) {
    pending_ += c;
    flushWhenFull();
}

void OutputSink::flushWhenFull() {
    if (pending_.size() >= kFlushBytes)
        flush();
}

bool OutputSink::flush() {
    // After one failure nothing more is written, so no later piece can follow a gap. The buffer is
    // still emptied, which keeps memory bounded while the caller goes on appending.
    if (!failed_)
        failed_ = !writeText(file_, pending_);
    pending_.resize(0);  // keeps the buffer for the next piece
    return !failed_;
}

void writeTable(const holdings::HoldingsGrid& grid, ShowFormat format, OutputSink& sink) {
    switch (format) {
        case ShowFormat::Table:
            writeAligned(grid, sink);
            break;
        case ShowFormat::Csv:
            writeCommaText(grid, sink);
            break;
        case ShowFormat::Tsv:
            writeTabSeparated(grid, sink);
            break;
        case ShowFormat::Json:
            writeJson(grid, sink);
            break;
    }
}

}  // namespace cli
