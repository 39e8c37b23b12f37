// kabuledger-cli: the holdings table's operations for scripts. See --help.
#include <QCoreApplication>
#include <QLocale>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <variant>

#include "cli_request.h"
#include "commands.h"
#include "holdings/number_format.h"
#include "qt_translations.h"
#include "textio/file_error.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void printError(const QString& text, const QString& detail = {}) {
    QString shown = text + u'\n';
    if (!detail.isEmpty())
        shown += detail + u'\n';
    std::fputs(shown.toUtf8().constData(), stderr);
}

int run(const cli::Request& request) {
    cli::OutputSink out(stdout);
    try {
        cli::RunCommand(request, out);
    } catch (const textio::UserError& e) {
        printError(textio::ShownMessageText(e.message()), e.detail());
        return kExitFailure;
    } catch (const cli::PlainFailure& e) {
        printError(e.text());
        return kExitFailure;
    } catch (const std::exception& e) {
        printError(textio::ShownMessageText(QString::fromUtf8(e.what())));
        return kExitFailure;
    }
    if (!out.flush()) {
        printError(textio::ShownMessageText(textio::WriteError(errno).message()));
        return kExitFailure;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kabuledger-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KABULEDGER_VERSION));
    installQtTranslations(app);
    holdings::readNumberFormat(QLocale::system());

    const cli::ParsedCommandLine parsed = cli::ParseCommandLine(
        QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
    if (const auto* info = std::get_if<cli::InfoText>(&parsed)) {
        std::fputs(info->text.toUtf8().constData(), stdout);
        return 0;
    }
    if (const auto* usage = std::get_if<cli::UsageError>(&parsed)) {
        printError(QStringLiteral("kabuledger-cli: ") + usage->text);
        printError(QStringLiteral("詳しくは kabuledger-cli --help をご覧ください。"));
        return kExitUsage;
    }
    return run(std::get<cli::Request>(parsed));
}
