// The holdings file: loading any file, and saving any grid so that it loads back.
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "decimal/number_format.h"
#include "fuzz_support.h"
#include "holdings/column_captions.h"
#include "holdings/column_sort.h"
#include "holdings/dividend_calc.h"
#include "holdings/file_cells.h"
#include "holdings/holdings_file.h"
#include "holdings/utf8_holdings.h"
#include "textio/file_error.h"
#include "textio/line_splitting.h"
#include "textio/text_decoding.h"
#include "textio/utf8_encoding.h"

namespace {

constexpr int kFilledRows = 7;  // rows 5 and 6 hidden

holdings::HoldingsGrid filledGrid() {
    holdings::HoldingsGrid grid;
    for (int row = 0; row < kFilledRows; ++row)
        for (holdings::GridColumn col : holdings::kGridColumns)
            grid.setCells(col, row, QStringLiteral("r%1c%2").arg(row).arg(col));
    grid.setSelection({2, 1, 3, 4});
    return grid;
}

// Loading the input as a file: each line's comma text in a row of its own and the row
// count set to the number of lines, or a failure that leaves the grid as it was.
void checkLoad(QByteArrayView bytes, const QString& path) {
    fuzz::writeScratchFile(path, bytes);
    const holdings::HoldingsGrid before = filledGrid();
    holdings::HoldingsGrid grid = before;
    std::vector<QString> lines;
    bool decodes = true;
    try {
        textio::forEachLine(textio::decodeText(bytes), [&](QStringView line) {
            lines.push_back(line.toString());
            return true;
        });
    } catch (const textio::UserError&) {
        decodes = false;
    }
    const int lineCount = static_cast<int>(lines.size());
    const int rowsToCompare = std::max(lineCount, kFilledRows) + 1;
    try {
        holdings::LoadGridFromCsv(grid, path);
    } catch (const textio::UserError& error) {
        fuzz::require(!decodes, "only a text that does not decode fails the load");
        fuzz::require(error.message() == textio::malformedUtf8Message(), "the failure's message");
        const qsizetype line = textio::firstMalformedUtf8Line(bytes.sliced(3));
        fuzz::require(error.detail() == textio::malformedUtf8Error(path, line).detail(),
                      "the failure names the file and the bad line");
        fuzz::require(fuzz::sameGrid(grid, before, rowsToCompare), "a failed load changes nothing");
        return;
    }
    fuzz::require(decodes, "a text that does not decode fails the load");
    holdings::HoldingsGrid expected = before;
    expected.setRowCount(lineCount);
    for (int row = 0; row < lineCount; ++row)
        expected.setRowCommaText(row, lines[row]);
    fuzz::require(fuzz::sameGrid(grid, expected, rowsToCompare), "each line in its row");
}

// A grid from the text: rows at LF, cells at CR (so no cell holds a line break), NUL
// left out, and the last row hidden so that it must not reach the file.
holdings::HoldingsGrid gridOf(const QString& text) {
    holdings::HoldingsGrid grid;
    const QStringList rows = QString(text).remove(QChar(u'\0')).split(u'\n');
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList cells = rows[row].split(u'\r');
        for (holdings::GridColumn col : holdings::kGridColumns)
            if (col < cells.size())
                grid.setCells(col, row, cells[col]);
    }
    grid.setRowCount(std::max<int>(1, rows.size() - 1));
    return grid;
}

// Saved and loaded again, every cell that the file holds comes back as it was, an empty
// one as a single blank, and the added columns of a table of ten fields stay empty; a
// further save and load changes nothing at all.
void checkRoundTrip(const QString& text, const QString& path) {
    const holdings::HoldingsGrid saved = gridOf(text);
    holdings::SaveGridToCsv(saved, path);
    holdings::HoldingsGrid loaded = filledGrid();
    holdings::LoadGridFromCsv(loaded, path);
    const int rowsToCompare = std::max(saved.RowCount(), kFilledRows) + 1;
    fuzz::require(loaded.RowCount() == saved.RowCount(), "the row count comes back");
    const holdings::FileCells written(saved);
    for (int row = 0; row < saved.RowCount(); ++row) {
        for (holdings::GridColumn col : holdings::kGridColumns) {
            QString expected;
            if (col < written.fields()) {
                const QString cell = written.cell(col, row).toString();
                expected = cell.isEmpty() ? QStringLiteral(" ") : cell;
            }
            fuzz::require(loaded.Cells(col, row) == expected, "a cell comes back");
        }
    }
    holdings::SaveGridToCsv(loaded, path);
    holdings::HoldingsGrid reloaded = filledGrid();
    holdings::LoadGridFromCsv(reloaded, path);
    fuzz::require(fuzz::sameGrid(reloaded, loaded, rowsToCompare), "a second save is stable");
}

// The rows of a grid as lines of UTF-8 comma text.
QStringList linesOf(const holdings::HoldingsGrid& grid) {
    QStringList lines;
    for (int row = 0; row < grid.RowCount(); ++row)
        lines << grid.rowCommaText(row);
    return lines;
}

// A line read as bytes as the table's lines write it: with the table's fields, the
// header with the added columns' captions where the table gives them.
QString textOf(holdings::Utf8Cells row, const holdings::HoldingsGrid& table, bool header) {
    const int fields = table.fileFieldCount();
    if (header && fields > holdings::kBasicFieldCount && table.FixedRows() > 0)
        holdings::addAddedCaptions(row);
    std::string line;
    row.appendCommaText(line, fields);
    return textio::fromUtf8Text(line);
}

// The lines, without their breaks, of what write() hands an encoder.
QStringList linesWrittenBy(const std::function<void(holdings::Utf8HoldingsEncoder&)>& write) {
    QByteArray bytes;
    holdings::Utf8HoldingsEncoder encoder([&bytes](QByteArrayView piece) { bytes += piece; });
    write(encoder);
    encoder.finish();
    QStringList lines =
        textio::fromUtf8Text(
            std::string_view(bytes.constData() + 3, static_cast<std::size_t>(bytes.size() - 3)))
            .split(QStringLiteral("\r\n"));
    lines.removeLast();  // after the last break
    return lines;
}

// A file in UTF-8 read as bytes gives the rows the load gives, and calculating and
// sorting it that way give the rows, the caption and the message of the table's way.
void checkBytesEqualTable(const QString& path) {
    const std::optional<holdings::Utf8HoldingsText> file = holdings::Utf8HoldingsText::read(path);
    fuzz::require(file.has_value(), "a file in UTF-8 is read as bytes");
    holdings::HoldingsGrid table;
    holdings::LoadGridFromCsv(table, path);
    QStringList lines;
    holdings::Utf8Cells cells;
    fuzz::require(holdings::fileFieldCountOf(*file) == table.fileFieldCount(),
                  "the lines read as bytes take the table's fields");
    for (int i = 0; i < file->lineCount(); ++i) {
        cells.read(file->line(i));
        lines << textOf(cells, table, i == 0);
    }
    if (lines.isEmpty())
        lines << QString(9, u',');  // the one empty row of a file without lines
    fuzz::require(lines == linesOf(table), "the lines read as bytes are the loaded rows");

    const decimal::NumberFormat format{u'.', u','};
    const auto outcome = [](auto&& run) {
        try {
            return run();
        } catch (const holdings::CalculationError& error) {
            // The same row and cell, too.
            return QStringLiteral("failed: %1|%2|%3")
                .arg(error.message(), error.detail())
                .arg(error.column());
        } catch (const textio::UserError& error) {
            return QStringLiteral("failed: ") + error.message();
        }
    };
    holdings::HoldingsGrid calculated = table;
    const QString tableCaption =
        outcome([&] { return holdings::calculateDividends(calculated, format); });
    QStringList calculatedLines;
    const QString fileCaption = outcome([&] {
        QString caption;
        calculatedLines = linesWrittenBy([&](holdings::Utf8HoldingsEncoder& encoder) {
            caption = holdings::calculateDividends(*file, format, encoder);
        });
        return caption;
    });
    fuzz::require(fileCaption == tableCaption, "the file's calculation has the table's outcome");
    if (!fileCaption.startsWith(QStringLiteral("failed: ")))
        fuzz::require(calculatedLines == linesOf(calculated), "and the table's rows");

    for (holdings::GridColumn col : {holdings::kColNumber, holdings::kColUnitPrice}) {
        holdings::HoldingsGrid sorted = table;
        holdings::sortGridByColumn(sorted, col, format);
        QStringList sortedLines;
        for (int line : holdings::sortedLineOrder(*file, col, format)) {
            cells.read(line < file->lineCount() ? file->line(line) : "");
            sortedLines << textOf(cells, table, sortedLines.isEmpty());
        }
        fuzz::require(sortedLines == linesOf(sorted), "the file's sort orders the table's rows");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    static const QString path = fuzz::scratchPath(QStringLiteral("Kabuledger.csv"));
    checkLoad(bytes, path);
    // The input itself where it is read as bytes, as UTF-8 without a mark mostly (one
    // with the mark must also decode).
    if (textio::textEncoding(bytes) == textio::TextEncoding::Utf8WithoutMark ||
        (textio::detectEncoding(bytes) == textio::TextEncoding::Utf8WithMark &&
         bytes.isValidUtf8()))
        checkBytesEqualTable(path);
    // UTF-8 cannot carry a lone surrogate; what the file holds must be whole characters.
    checkRoundTrip(QString::fromUtf8(fuzz::textOf(bytes).toUtf8()), path);
    // The file the round trip saved last, in UTF-8 as the program writes it.
    checkBytesEqualTable(path);
    return 0;
}
