#include "commands.h"

#include "holdings/broker_import.h"
#include "holdings/broker_settings.h"
#include "holdings/column_sort.h"
#include "holdings/dividend_calc.h"
#include "holdings/holdings_file.h"
#include "holdings/row_editing.h"
#include "settings/program_settings.h"

namespace cli {

namespace {

holdings::BrokerColumns readBrokerColumns(const QString& iniPath) {
    // AutoUpdate writes only on a change, and nothing here changes a value: a script
    // leaves the window's settings alone.
    settings::TExIniFile ini;
    settings::OpenProgramSettings(ini, iniPath);
    return holdings::ReadBrokerColumns(ini);
}

void importExport(const Request& request) {
    const holdings::BrokerColumns columns = readBrokerColumns(request.iniPath);
    // The import replaces every data row and writes the captions, so the table starts
    // new, as in a window that found no holdings file.
    holdings::HoldingsGrid grid;
    holdings::ImportBrokerExport(grid, request.exportPath, columns);
    holdings::SaveGridToCsv(grid, request.outPath);
}

holdings::HoldingsGrid loadHoldings(const Request& request) {
    holdings::HoldingsGrid grid;
    holdings::LoadGridFromCsv(grid, request.holdingsPath);
    return grid;
}

void calculate(const Request& request, OutputSink& out) {
    holdings::HoldingsGrid grid = loadHoldings(request);
    const holdings::DividendCalcResult result = holdings::CalculateDividends(grid);
    if (!result.ok)
        throw PlainFailure(result.failureMessage);
    holdings::SaveGridToCsv(grid, request.outPath);
    out.append(result.totalCaption);
    out.append('\n');
}

void sort(const Request& request) {
    holdings::HoldingsGrid grid = loadHoldings(request);
    holdings::SortGridByColumn(grid, request.sortColumn);
    holdings::RenumberRows(grid);
    holdings::SaveGridToCsv(grid, request.outPath);
}

}  // namespace

void RunCommand(const Request& request, OutputSink& out) {
    switch (request.command) {
        case Command::Import:
            importExport(request);
            break;
        case Command::Calc:
            calculate(request, out);
            break;
        case Command::Sort:
            sort(request);
            break;
        case Command::Show:
            WriteTable(loadHoldings(request), request.format, out);
            break;
    }
}

}  // namespace cli
