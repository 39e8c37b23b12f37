#include "commands.h"

#include <vector>

#include "holdings/comma_text.h"
#include "holdings/holdings_file.h"
#include "ledger/program_settings.h"
#include "textio/file_reading.h"

namespace cli {

namespace {

holdings::BrokerColumns brokerColumns(const QString& iniPath) {
    // AutoUpdate writes only on a change, and nothing here changes a value: a script
    // leaves the window's settings alone.
    settings::TExIniFile ini;
    ledger::openProgramSettingsFile(ini, iniPath);
    return ledger::readBrokerColumns(ini);
}

ledger::Notices importExport(const Request& request) {
    return ledger::importIntoFile({request.exportPath, request.holdingsPath, request.outPath,
                                   brokerColumns(request.iniPath), request.partial});
}

void calculate(const Request& request, const decimal::NumberFormat& format,
               holdings::HoldingsGrid& grid, OutputSink& out) {
    holdings::LoadGridFromCsv(grid, request.holdingsPath);
    const QString total = ledger::calculateTable(grid, format);
    ledger::saveTable(grid, request.outPath);
    out.append(total);
    out.append('\n');
}

void sort(const Request& request, const decimal::NumberFormat& format,
          holdings::HoldingsGrid& grid) {
    holdings::LoadGridFromCsv(grid, request.holdingsPath);
    ledger::sortTableByColumn(grid, request.sortColumn, format);
    ledger::saveTable(grid, request.outPath);
}

// show --format csv without the table: a load makes each line of the file the row
// rowFromCommaText gives it, and the csv form of a row is its comma text, so each line
// is turned into that text on its own. Nothing is printed unless the whole file reads.
// Returns false for a file without lines, whose table is the one empty row that the
// row-count rule leaves: that the table itself prints.
bool printCommaTextLines(const Request& request, OutputSink& out) {
    constexpr qsizetype kBlockUnits = 512 * 1024;
    std::vector<QByteArray> blocks;
    QString text;
    bool anyLine = false;
    textio::readTextLines(request.holdingsPath, [&](qsizetype, QStringView line) {
        anyLine = true;
        text += holdings::formatCommaText(holdings::rowFromCommaText(line));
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

ledger::Notices runCommand(const Request& request, const decimal::NumberFormat& format,
                           holdings::HoldingsGrid& table, OutputSink& out) {
    ledger::Notices notices;
    switch (request.command) {
        case Command::Import:
            notices = importExport(request);
            break;
        case Command::Calc:
            calculate(request, format, table, out);
            break;
        case Command::Sort:
            sort(request, format, table);
            break;
        case Command::Show:
            if (request.format != ShowFormat::Csv || !printCommaTextLines(request, out)) {
                holdings::LoadGridFromCsv(table, request.holdingsPath);
                writeTable(table, request.format, out);
            }
            break;
    }
    return notices;
}

}  // namespace cli
