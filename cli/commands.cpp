#include "commands.h"

#include <QFileInfo>
#include <vector>

#include "holdings/broker_import.h"
#include "holdings/broker_settings.h"
#include "holdings/column_captions.h"
#include "holdings/column_sort.h"
#include "holdings/comma_text.h"
#include "holdings/dividend_calc.h"
#include "holdings/holdings_file.h"
#include "holdings/row_editing.h"
#include "settings/program_settings.h"
#include "textio/file_reading.h"

namespace cli {

namespace {

holdings::BrokerColumns readBrokerColumns(const QString& iniPath) {
    // AutoUpdate writes only on a change, and nothing here changes a value: a script
    // leaves the window's settings alone.
    settings::TExIniFile ini;
    settings::OpenProgramSettings(ini, iniPath);
    return holdings::ReadBrokerColumns(ini);
}

// Row 0 of the table that the import fills: what the window holds there when it
// imports, that is the holdings file's header row, or an empty row where there is no
// such file or it cannot be read (the window reports that at start).
holdings::GridRow headerRowBeforeImport(const QString& holdingsPath, Notices& notices) {
    // Only a file is the holdings file; a folder of that name is none.
    if (!QFileInfo(holdingsPath).isFile())
        return {};
    try {
        return holdings::ReadHeaderRow(holdingsPath);
    } catch (const textio::UserError& error) {
        notices.push_back(error);
        return {};
    }
}

// The import goes straight from the export to the new file's bytes, row by row, never
// holding the table: the file equals what the window saves after the same import, and
// it is written only once the export has been read.
void importExport(const Request& request, Notices& notices) {
    const holdings::BrokerColumns columns = readBrokerColumns(request.iniPath);
    holdings::GridRow header = headerRowBeforeImport(request.holdingsPath, notices);
    holdings::WriteColumnCaptions(header);
    // Kept as the encoder's blocks: one growing buffer would be copied again each time
    // it grew.
    std::vector<QByteArray> blocks;
    holdings::HoldingsFileEncoder encoder(
        [&blocks](QByteArrayView piece) { blocks.emplace_back(piece.data(), piece.size()); });
    encoder.appendLine(holdings::FormatCommaText(header));
    try {
        holdings::ForEachBrokerHolding(request.exportPath, columns,
                                       [&encoder](holdings::GridRow& row) {
                                           encoder.appendLine(holdings::FormatCommaText(row));
                                       });
    } catch (const holdings::BrokerLineError& error) {
        // What the window keeps of such an export, it saves.
        if (!request.partial || error.holdingsBefore() == 0)
            throw;
        notices.push_back(error);
    }
    encoder.finish();
    holdings::ReplaceHoldingsFile(request.outPath, [&blocks](const holdings::ByteSink& sink) {
        for (const QByteArray& block : blocks)
            sink(block);
    });
}

void calculate(const Request& request, holdings::HoldingsGrid& grid, OutputSink& out) {
    holdings::LoadGridFromCsv(grid, request.holdingsPath);
    const holdings::DividendCalcResult result = holdings::CalculateDividends(grid);
    if (!result.ok)
        throw PlainFailure(result.failureMessage);
    holdings::SaveGridToCsv(grid, request.outPath);
    out.append(result.totalCaption);
    out.append('\n');
}

void sort(const Request& request, holdings::HoldingsGrid& grid) {
    holdings::LoadGridFromCsv(grid, request.holdingsPath);
    holdings::SortGridByColumn(grid, request.sortColumn);
    holdings::RenumberRows(grid);
    holdings::SaveGridToCsv(grid, request.outPath);
}

// show --format csv without the table: a load makes each line of the file the row
// RowFromCommaText gives it, and the csv form of a row is its comma text, so each line
// is turned into that text on its own. Nothing is printed unless the whole file reads.
// Returns false for a file without lines, whose table is the one empty row that the
// row-count rule leaves: that the table itself prints.
bool printCommaTextLines(const Request& request, OutputSink& out) {
    constexpr qsizetype kBlockUnits = 512 * 1024;
    std::vector<QByteArray> blocks;
    QString text;
    bool anyLine = false;
    textio::ReadTextLines(request.holdingsPath, [&](qsizetype, QStringView line) {
        anyLine = true;
        text += holdings::FormatCommaText(holdings::RowFromCommaText(line));
        text += u'\n';
        if (text.size() >= kBlockUnits) {
            blocks.push_back(text.toUtf8());
            text.resize(0);
        }
    });
    blocks.push_back(text.toUtf8());
    for (const QByteArray& block : blocks)
        out.append(block);
    return anyLine;
}

}  // namespace

Notices RunCommand(const Request& request, holdings::HoldingsGrid& table, OutputSink& out) {
    Notices notices;
    switch (request.command) {
        case Command::Import:
            importExport(request, notices);
            break;
        case Command::Calc:
            calculate(request, table, out);
            break;
        case Command::Sort:
            sort(request, table);
            break;
        case Command::Show:
            if (request.format != ShowFormat::Csv || !printCommaTextLines(request, out)) {
                holdings::LoadGridFromCsv(table, request.holdingsPath);
                WriteTable(table, request.format, out);
            }
            break;
    }
    return notices;
}

}  // namespace cli
