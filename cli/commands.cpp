#include "commands.h"

#include <vector>

#include "holdings/comma_text.h"
#include "holdings/holdings_file.h"
#include "holdings/utf8_holdings.h"
#include "ledger/program_settings.h"
#include "textio/file_reading.h"
#include "textio/parallel_work.h"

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
    return ledger::importIntoFile({request.exportPath, request.holdingsPath, request.out,
                                   brokerColumns(request.iniPath), request.partial});
}

void calculate(const Request& request, const decimal::NumberFormat& format, OutputSink& out) {
    out.append(ledger::calculateFile(request.holdingsPath, request.out, format));
    out.append('\n');
}

// show --format csv without the table: a load makes each line of the file the row that
// reading its comma text gives, and the csv form of a row is its comma text, so each
// line is turned into that text on its own. Nothing is printed unless the whole file
// reads. Returns false for a file without lines, whose table is the one empty row that
// the row-count rule leaves: that the table itself prints.
bool printCommaTextLines(const Request& request, OutputSink& out) {
    if (const std::optional<holdings::Utf8HoldingsText> file =
            holdings::Utf8HoldingsText::read(request.holdingsPath)) {
        // Lines are turned into text on every processor, a block at a time.
        constexpr qsizetype kLinesPerBlock = 4096;
        const int workers = textio::defaultWorkerCount();
        std::vector<holdings::Utf8Cells> cells(static_cast<std::size_t>(workers));
        textio::writeInOrder(
            file->lineCount(), kLinesPerBlock, workers,
            [&](int worker, qsizetype begin, qsizetype end, std::string& block) {
                holdings::Utf8Cells& row = cells[static_cast<std::size_t>(worker)];
                for (qsizetype i = begin; i < end; ++i) {
                    row.read(file->line(static_cast<int>(i)));
                    row.appendCommaText(block);
                    block.push_back('\n');
                }
            },
            [&out](std::string_view block) {
                out.append(QByteArrayView(block.data(), static_cast<qsizetype>(block.size())));
            });
        return file->lineCount() > 0;
    }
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
        out.append(QByteArrayView(block));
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
            calculate(request, format, out);
            break;
        case Command::Sort:
            ledger::sortFile(request.holdingsPath, request.out, request.sortColumn, format);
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
