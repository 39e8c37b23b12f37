#include "commands.h"

#include <optional>
#include <string>

#include "calendar_output.h"
#include "json_text.h"
#include "ledger/program_settings.h"

namespace cli {

namespace {

imports::BrokerColumns brokerColumns(const QString& iniPath) {
    // AutoUpdate writes only on a change, and nothing here changes a value: a script
    // leaves the window's settings alone.
    settings::TExIniFile ini;
    ledger::openProgramSettingsFile(ini, iniPath);
    return ledger::readBrokerColumns(ini);
}

holdings::TaxRates taxRates(const QString& iniPath) {
    settings::TExIniFile ini;
    ledger::openProgramSettingsFile(ini, iniPath);
    return ledger::readTaxRates(ini);
}

ledger::Notices printCalendar(const Request& request, const decimal::NumberFormat& format,
                              OutputSink& out) {
    const holdings::PaymentCalendar calendar =
        ledger::paymentCalendarOfFile(request.holdingsPath, format, taxRates(request.iniPath));
    writeCalendar(calendar, out);
    return ledger::unreadablePayMonthsNotices(calendar);
}

ledger::Notices importExport(const Request& request) {
    return ledger::importIntoFile({request.exportPaths, request.holdingsPath, request.out,
                                   brokerColumns(request.iniPath), request.partial});
}

// show: csv and json straight from a holdings file in UTF-8, row by row; false, having
// written nothing, where the table must be loaded (another encoding, or a file without
// lines, whose one empty row only the table gives).
bool showFromFile(const Request& request, OutputSink& out) {
    const auto sink = [&out](QByteArrayView utf8) { out.append(utf8); };
    switch (request.format) {
        case ShowFormat::Csv:
            return ledger::writeTableCommaText(request.holdingsPath, sink);
        case ShowFormat::Json: {
            const std::optional<qsizetype> rows =
                ledger::writeTableRows(request.holdingsPath, appendJsonUtf8Row, sink);
            if (!rows || *rows == 0)
                return false;
            out.append(kJsonTableEnd);
            return true;
        }
        case ShowFormat::Table:
        case ShowFormat::Tsv:
            break;
    }
    return false;
}

void calculate(const Request& request, const decimal::NumberFormat& format, OutputSink& out) {
    out.append(ledger::calculateFile(request.holdingsPath, request.out, format));
    out.append('\n');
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
            calculate(request, format, out);
            break;
        case Command::Sort:
            ledger::sortFile(request.holdingsPath, request.out, request.sortColumn, format);
            break;
        case Command::Calendar:
            notices = printCalendar(request, format, out);
            break;
        case Command::Show:
            if (!showFromFile(request, out)) {
                ledger::loadTable(table, request.holdingsPath);
                writeTable(table, request.format, out);
            }
            break;
    }
    return notices;
}

}  // namespace cli
