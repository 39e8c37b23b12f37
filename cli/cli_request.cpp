/*
 * Turns the arguments of one run into a Request, a usage error or a text to print.
 * parseCommandLine lets QCommandLineParser split the words, answers help and version itself and
 * hands the rest to requestFrom, which finds the command in kCommands, checks the argument count
 * and misplaced options, and only then reads the values. The first problem found ends the work, so
 * one error is reported at a time. A new command needs a row in kCommands, a case in the switch of
 * requestFrom and its place in the option checks and help text.
 */
#include "cli_request.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <optional>
#include <utility>

#include "holdings/grid_columns.h"

namespace cli {

namespace {

// %1 and %2: the full paths of the holdings file and the settings file; %3 the user's
// folders, as this system places them.
const QString kDescription = QStringLiteral(
    "Kabuledger の保有株の表 (保有株ファイル) をコマンドラインから扱います。\n"
    "\n"
    "コマンド:\n"
    "  import FILE...     証券会社の保有株 CSV を取り込んで保有株ファイルに保存します\n"
    "                     (SBI の保有証券一覧、ポートフォリオ一覧、列の決まったエクスポート、\n"
    "                     もう一社の保有資産のすべてと国内株式。複数のファイルは指定の順に\n"
    "                     一つの表にします。/dev/stdin でパイプからも読みます。保有銘柄が\n"
    "                     見つからないときは失敗します)\n"
    "  calc               配当金を計算して保存し、合計配当金額を表示します\n"
    "  sort COLUMN        列 COLUMN (0〜11) の数値の大きい順に並べ替えて保存します\n"
    "  show               表を表示します\n"
    "  calendar           月ごとの配当金 (税引前・税引後) を表示します\n"
    "\n"
    "ファイル:\n"
    "  保有株ファイル  %1\n"
    "  設定ファイル    %2\n"
    "実行ファイルのフォルダーにあって書き込めるとき、またはそのフォルダーにファイルを\n"
    "作れるときはそのフォルダー、そうでなければ %3 に置きます。\n"
    "\n"
    "失敗したときはメッセージを標準エラーに出し、ファイルは書き換えません\n"
    "(import --partial は読めなかった行の前までを保存します)。\n"
    "終了コード: 0 成功、1 失敗、2 コマンドラインの誤り");

// Kept as objects, since the same ones are added to the parser and later asked for with isSet and
// value.
struct Options {
    QCommandLineOption file{{QStringLiteral("f"), QStringLiteral("file")},
                            QStringLiteral("読み書きする保有株ファイル (既定は上の保有株"
                                           "ファイル)"),
                            QStringLiteral("FILE")};
    QCommandLineOption out{{QStringLiteral("o"), QStringLiteral("out")},
                           QStringLiteral("保存先 (import, calc, sort。既定は --file と同じ)"),
                           QStringLiteral("FILE")};
    QCommandLineOption ini{QStringLiteral("ini"),
                           QStringLiteral("import が列の対応を、calendar が税率を読む設定"
                                          "ファイル (既定は上の設定ファイル)"),
                           QStringLiteral("FILE")};
    QCommandLineOption partial{
        QStringLiteral("partial"),
        QStringLiteral("import で読めない行があっても、その前までの保有株を保存します")};
    // The default makes value() return table when the option is absent, while isSet stays false,
    // so misplacedOption does not reject the other commands.
    QCommandLineOption format{QStringLiteral("format"),
                              QStringLiteral("show の出力形式: table (既定), csv, tsv, json"),
                              QStringLiteral("FORMAT"), QStringLiteral("table")};
};

// argumentCount is the exact number of words after the command, or the minimum when more is true.
struct CommandName {
    const char* name;
    Command command;
    int argumentCount;
    bool more = false;  // whether more arguments than argumentCount may follow
};
constexpr CommandName kCommands[] = {
    {"import", Command::Import, 1, true}, {"calc", Command::Calc, 0},
    {"sort", Command::Sort, 1},           {"show", Command::Show, 0},
    {"calendar", Command::Calendar, 0},
};

// Matches the whole name, case included. The pointer leads into the static kCommands, so it stays
// valid; null means no such command.
const CommandName* findCommand(const QString& name) {
    for (const CommandName& c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

UsageError onlyFor(const QString& option, const char* commands) {
    return {QStringLiteral("--%1 は %2 でだけ使えます").arg(option, QLatin1String(commands))};
}

// The options that the command does not take, as a usage error; nothing if all fit.
std::optional<UsageError> misplacedOption(const QCommandLineParser& parser, const Options& o,
                                          Command command) {
    // The first misfit wins: show with both --out and --partial reports only --out.
    if (parser.isSet(o.out) && (command == Command::Show || command == Command::Calendar))
        return onlyFor(QStringLiteral("out"), "import, calc, sort");
    if (parser.isSet(o.ini) && command != Command::Import && command != Command::Calendar)
        return onlyFor(QStringLiteral("ini"), "import, calendar");
    if (parser.isSet(o.partial) && command != Command::Import)
        return onlyFor(QStringLiteral("partial"), "import");
    if (parser.isSet(o.format) && command != Command::Show)
        return onlyFor(QStringLiteral("format"), "show");
    return std::nullopt;
}

std::optional<ShowFormat> showFormat(const QString& name) {
    if (name == u"table")
        return ShowFormat::Table;
    if (name == u"csv")
        return ShowFormat::Csv;
    if (name == u"tsv")
        return ShowFormat::Tsv;
    if (name == u"json")
        return ShowFormat::Json;
    return std::nullopt;
}

std::optional<holdings::GridColumn> sortColumn(const QString& text) {
    bool ok = false;
    const int index = text.toInt(&ok);
    // Both failures end alike: text that is no integer, such as "x", stops here, and a number
    // outside the columns, such as 12, gets nothing from columnAt.
    return ok ? holdings::columnAt(index) : std::nullopt;
}

// Messages name files by their full path, as the window's do.
QString absolute(const QString& path) {
    // An empty path stays empty; absoluteFilePath would turn it into the current folder. A path
    // that is already absolute comes back as it is.
    return path.isEmpty() ? path : QDir::current().absoluteFilePath(path);
}

ParsedCommandLine requestFrom(const QCommandLineParser& parser, const Options& o,
                              const ledger::FileLocations& defaults) {
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return UsageError{
            QStringLiteral("コマンドを指定してください (import, calc, sort, show, calendar)")};
    const CommandName* command = findCommand(words.first());
    if (!command)
        return UsageError{QStringLiteral("不明なコマンドです: %1").arg(words.first())};
    const qsizetype arguments = words.size() - 1;
    // import takes one file or more, so no argument fails and three pass; "sort 4" passes and
    // "sort 4 5" fails; show takes none.
    if (arguments < command->argumentCount ||
        (arguments > command->argumentCount && !command->more))
        return UsageError{QStringLiteral("%1 の引数の数が違います").arg(words.first())};
    // Comes before the values are read, so "show --ini x --format y" complains of the misplaced
    // option and not of the format.
    if (std::optional<UsageError> error = misplacedOption(parser, o, command->command))
        return *error;

    Request request;
    request.command = command->command;
    request.holdingsPath =
        parser.isSet(o.file) ? absolute(parser.value(o.file)) : defaults.holdings.path;
    // --out wins over --file: with "-f a.csv -o b.csv", a.csv is read and b.csv saved; with -f
    // alone the result goes back to the file that was read. The default location is copied whole
    // to keep its createsFolder, which is false for a named file.
    if (parser.isSet(o.out))
        request.out = {absolute(parser.value(o.out)), false};
    else if (parser.isSet(o.file))
        request.out = {request.holdingsPath, false};
    else
        request.out = defaults.holdings;
    request.iniPath = parser.isSet(o.ini) ? absolute(parser.value(o.ini)) : defaults.settings.path;
    // There is no default case, so a compiler that warns of unhandled enum values can point out a
    // new Command.
    switch (request.command) {
        case Command::Import:
            for (const QString& path : words.sliced(1))
                request.exportPaths << absolute(path);
            request.partial = parser.isSet(o.partial);
            break;
        case Command::Sort:
            // words.at(1) exists, since the argument count was checked above.
            if (std::optional<holdings::GridColumn> col = sortColumn(words.at(1)))
                request.sortColumn = *col;
            else
                return UsageError{
                    QStringLiteral("列は 0 から 11 の番号で指定してください: %1").arg(words.at(1))};
            break;
        case Command::Show:
            if (std::optional<ShowFormat> format = showFormat(parser.value(o.format)))
                request.format = *format;
            else
                return UsageError{
                    QStringLiteral("不明な出力形式です: %1").arg(parser.value(o.format))};
            break;
        case Command::Calc:
        case Command::Calendar:
            break;
    }
    return request;
}

}  // namespace

ParsedCommandLine parseCommandLine(const QStringList& arguments,
                                   const ledger::FileLocations& defaults) {
    const Options o;
    QCommandLineParser parser;
    // All three texts go in with one arg call, which does not look for markers in what it inserts,
    // so a path with %2 in it stays intact.
    parser.setApplicationDescription(kDescription.arg(
        QDir::toNativeSeparators(defaults.holdings.path),
        QDir::toNativeSeparators(defaults.settings.path), ledger::userFoldersText()));
    // Our own help option: Qt's adds --help-all for options a script has no use for.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("このヘルプを表示します"));
    parser.addOption(help);
    // Our own version option too, so that its line reads like the others.
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("バージョン情報を表示します"));
    parser.addOption(version);
    parser.addOptions({o.file, o.out, o.ini, o.partial, o.format});
    // Serves the help text only; the command word and the number of arguments are checked in
    // requestFrom.
    parser.addPositionalArgument(QStringLiteral("COMMAND"),
                                 QStringLiteral("import, calc, sort, show, calendar のどれか"),
                                 QStringLiteral("COMMAND [ARGUMENT]"));
    // parse, unlike process, neither prints nor exits, so that is left to the caller. An unknown
    // option or a missing value fails here even next to --help.
    if (!parser.parse(arguments))
        return UsageError{parser.errorText()};
    // Asked before requestFrom, so that --help and --version work without a command; with both
    // given, help wins.
    if (parser.isSet(help))
        return InfoText{parser.helpText()};
    if (parser.isSet(version))
        return InfoText{QCoreApplication::applicationName() + u' ' +
                        QCoreApplication::applicationVersion() + u'\n'};
    return requestFrom(parser, o, defaults);
}

}  // namespace cli
