// kabuledger-cli: the holdings table's operations for scripts. See --help.
#include <unistd.h>
#include <QCoreApplication>
#include <QLocale>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <variant>

#include "cli_request.h"
#include "commands.h"
#include "console_output.h"
#include "decimal/number_format.h"
#include "ledger/file_locations.h"
#include "ledger/program_version.h"
#include "ledger/qt_translations.h"
#include "textio/file_error.h"
#include "textio/memory_reuse.h"

namespace {

// Exit statuses: 1 when a command or its output fails, 2 when the command line is not accepted.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void printError(const QString& text, const QString& detail = {}) {
    QString shown = text + u'\n';
    if (!detail.isEmpty())
        shown += detail + u'\n';
    cli::writeText(stderr, shown.toUtf8());
}

void printError(const textio::UserError& error) {
    printError(error.shownText(), error.detail());
}

// Returns the exit status of the process. Notices go to standard error and leave the status at 0;
// an exception or a failed write makes it 1.
int run(const cli::Request& request, holdings::HoldingsGrid& table) {
    // Declared outside the try block, so on the failure returns its destructor still writes what
    // was collected.
    cli::OutputSink out(stdout);
    const decimal::NumberFormat format = decimal::numberFormatFromLocale(QLocale::system());
    try {
        for (const textio::UserError& notice : cli::runCommand(request, format, table, out))
            printError(notice);
    } catch (const textio::UserError& e) {
        printError(e);
        return kExitFailure;
    } catch (const std::exception& e) {
        printError(textio::shownMessageText(QString::fromUtf8(e.what())));
        return kExitFailure;
    }
    // Flushed explicitly because the destructor cannot report a failure. The sink remembers an
    // earlier failed write, so that one shows up here too.
    if (!out.flush()) {
        printError(textio::shownMessageText(textio::writeError(errno).message()));
        return kExitFailure;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    textio::keepFreedMemoryForReuse();
    cli::prepareStandardStreams();
    // Must exist before arguments() and applicationDirPath() are called below, as Qt takes both
    // from the application object.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kabuledger-cli"));
    QCoreApplication::setApplicationVersion(ledger::programVersion());
    ledger::installQtTranslations(app);

    const cli::ParsedCommandLine parsed = cli::parseCommandLine(
        QCoreApplication::arguments(), ledger::locateFiles(QCoreApplication::applicationDirPath()));
    // This path and the usage error return normally: no table exists yet, so there is nothing
    // costly to destroy.
    if (const auto* info = std::get_if<cli::InfoText>(&parsed)) {
        cli::writeText(stdout, info->text.toUtf8());
        return 0;
    }
    if (const auto* usage = std::get_if<cli::UsageError>(&parsed)) {
        printError(QStringLiteral("kabuledger-cli: ") + usage->text);
        printError(QStringLiteral("詳しくは kabuledger-cli --help をご覧ください。"));
        return kExitUsage;
    }
    // A table of a million rows takes longer to take apart cell by cell than the
    // system takes to reclaim the whole process: once every file is in place and the
    // output is flushed, the program ends without running destructors.
    holdings::HoldingsGrid table;
    // The checks above must have handled every alternative but Request, or std::get throws outside
    // run's try block. The sink is local to run, so it has been flushed by the time run returns.
    const int status = run(std::get<cli::Request>(parsed), table);
    // _exit does not flush the C library's buffers, so whatever they still hold must go out here.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}
