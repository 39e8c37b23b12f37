// Runs the built kabuledger-cli as a user's script would and checks what it prints,
// what it saves and what it leaves alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
// A run as another user is a Linux test: Windows changes no user of a child.
#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <ostream>

#include "holdings/file_cells.h"
#include "holdings/holdings_file.h"
#include "imports/broker_exports.h"
#include "tests/file_bytes.h"
#ifndef _WIN32
#include "tests/named_pipe_guard.h"  // named pipes as Linux makes them
#endif
#include "tests/textio/child_process.h"
#include "textio/code_page_932.h"
#include "textio/file_error.h"
#include "textio/text_decoding.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const QString kCli = QStringLiteral(KABULEDGER_CLI_PATH);
const QString kFixtures = QStringLiteral(KABULEDGER_CLI_FIXTURES);

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// What a run that prepareChild could not prepare exits with.
constexpr int kChildNotPrepared = 98;

// Runs the program with the variables of `environment` added to this process's (the
// value "<unset>" removes one), as a user whom permission bits bind when `unprivileged`
// (the tests may run as root), or else after prepareChild, when given, has changed the
// child process before the program starts (kChildNotPrepared when it returns false). A
// run that may hang is given `timeoutMs`, after which it fails the test and is killed.
CliRun runCli(const QStringList& arguments, const QString& program = kCli,
              const QMap<QString, QString>& environment = {}, bool unprivileged = false,
              const std::function<bool()>& prepareChild = {}, int timeoutMs = -1) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    for (auto it = environment.begin(); it != environment.end(); ++it) {
        if (it.value() == u"<unset>")
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    process.setProcessEnvironment(env);
#ifndef _WIN32
    // The user is looked up before the fork: the child only changes its identity.
    const passwd* nobody = ::getpwnam("nobody");
    if (unprivileged && ::geteuid() == 0 && nobody) {
        process.setChildProcessModifier([uid = nobody->pw_uid, gid = nobody->pw_gid] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(99);
        });
    } else if (prepareChild) {
        process.setChildProcessModifier([&prepareChild] {
            if (!prepareChild())
                ::_exit(kChildNotPrepared);
        });
    }
#else
    (void)unprivileged;
    (void)prepareChild;
#endif
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        ADD_FAILURE() << "did not finish: " << arguments.join(u' ').toStdString();
        process.kill();
        process.waitForFinished(-1);
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The holdings file as lines of text, without the mark and the CR LF breaks.
QStringList holdingsLines(const QString& path) {
    const QByteArray bytes = readBytes(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString());
    return lines;
}

QString shownError(const textio::UserError& error) {
    return textio::shownMessageText(error.message()) + u'\n';
}

// The message as the program prints it, with the lines of its detail after it.
QString shownErrorWithDetail(const textio::UserError& error) {
    return error.shownText() + u'\n' + error.detail() + u'\n';
}

class CliTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    QString holdings() const { return path("Kabuledger.csv"); }
    void copyFixture(const char* fixture, const QString& to) const {
        ASSERT_TRUE(QFile::copy(kFixtures + u'/' + QString::fromUtf8(fixture), to));
    }
};

// The fixture export holds three holdings at the default field positions, two prices
// written "2,500" and "1,000" in quotes.
TEST_F(CliTest, ImportCalcSortShowRunAsAPipeline) {
    copyFixture("export_cp932.csv", path("export.csv"));
    const QStringList file = {QStringLiteral("--file"), holdings()};
    const QString header =
        QStringLiteral(",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,");

    CliRun run = runCli(QStringList{"import", path("export.csv")} + file);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out + run.err, QString());
    EXPECT_EQ(holdingsLines(holdings()), (QStringList{header, "1,7203,トヨタ自動車,100,2500,60,,,,",
                                                      "2,9432,日本電信電話,1000,150,5,,,,",
                                                      "3,8306,三菱ＵＦＪ,300,1000,41,,,,"}));

    // 100 x 60 + 1000 x 5 + 300 x 41 = 6000 + 5000 + 12300.
    run = runCli(QStringList{"calc"} + file);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("合計配当金額 = 23,300\n"));
    const QString blankHeader = QStringLiteral(
        "\" \",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,\" \"");
    EXPECT_EQ(holdingsLines(holdings()),
              (QStringList{blankHeader, "1,7203,トヨタ自動車,100,2500,60,6000,2.40,25.8,\" \"",
                           "2,9432,日本電信電話,1000,150,5,5000,3.33,21.5,\" \"",
                           "3,8306,三菱ＵＦＪ,300,1000,41,12300,4.10,52.8,\" \""}));

    // By expected dividend, largest first, and numbered anew.
    run = runCli(QStringList{"sort", "6"} + file);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList sorted = {blankHeader, "1,8306,三菱ＵＦＪ,300,1000,41,12300,4.10,52.8,\" \"",
                                "2,7203,トヨタ自動車,100,2500,60,6000,2.40,25.8,\" \"",
                                "3,9432,日本電信電話,1000,150,5,5000,3.33,21.5,\" \""};
    EXPECT_EQ(holdingsLines(holdings()), sorted);

    run = runCli(QStringList{"show", "--format", "csv"} + file);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, sorted.join(u'\n') + u'\n');

    run = runCli(QStringList{"show", "--format", "json"} + file);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray table = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(table.size(), 4);
    EXPECT_EQ(table.at(1).toArray().at(2).toString(), QStringLiteral("三菱ＵＦＪ"));
    EXPECT_EQ(table.at(3).toArray().at(8).toString(), QStringLiteral("21.5"));
    EXPECT_EQ(table.at(0).toArray().size(), 10);
}

// The command writes the file that the window saves after the same import: the window
// loads the holdings file at start (when it is a file that reads), imports, keeps the
// holdings before an unreadable later line, and saves.
// A 保有証券一覧 download as the broker's web site gives it, in code page 932: two stock
// accounts, each after its totals block, then a fund account.
QByteArray holdingsListDownload(const QStringList& firstAccount, const QStringList& secondAccount) {
    const QString stockHeader = QStringLiteral(
        "銘柄コード,銘柄名称,保有株数,売却注文中,取得単価,現在値,取得金額,評価額,評価損益");
    QStringList lines = {QString(), QStringLiteral("保有証券一覧"), QString()};
    const auto account = [&](const QString& section, const QString& header,
                             const QStringList& holdings) {
        lines << section + QStringLiteral("合計") << QStringLiteral("評価額合計,評価損益合計")
              << QStringLiteral("153150,+23150") << QString() << section << header << holdings
              << QString();
    };
    account(QStringLiteral("株式（特定預り）"), stockHeader, firstAccount);
    account(QStringLiteral("株式（NISA預り（成長投資枠））"), stockHeader, secondAccount);
    account(QStringLiteral("投資信託（金額/特定預り）"),
            QStringLiteral("ファンド名,保有口数,売却注文中,取得単価,基準価額,取得金額,評価額,"
                           "評価損益,分配金受取方法"),
            {QStringLiteral("\"架空ファンド\",200000口,,10000,11000,200000,220000,+20000,再投資")});
    return textio::encodeCodePage932(lines.join(QStringLiteral("\r\n")));
}

const QString kListHolding7203 =
    QStringLiteral("\"7203\",\"架空自動車\",100,,\"2,500\",2600,250000,260000,+10000");
const QString kListHolding130A =
    QStringLiteral("\"130A\",\"架空新興\",300,,100,110.5,30000,33150,+3150 ");
const QString kListShortHolding = QStringLiteral("\"9432\",\"架空電信\",1000,");

// The second broker's all holdings in UTF-8 after a mark, as a spreadsheet saves it.
QByteArray allHoldingsDownload(const QStringList& products) {
    const QStringList lines =
        QStringList{QStringLiteral("\"■資産合計欄\""),
                    QStringLiteral("\"資産合計[円]\""),
                    QStringLiteral("\"1,234,567\""),
                    QString(),
                    QStringLiteral("\"■ 保有商品詳細 (すべて）\""),
                    QString(),
                    QStringLiteral("\"種別\",\"銘柄コード・ティッカー\",\"銘柄\",\"口座\","
                                   "\"保有数量\",\"［単位］\",\"平均取得価額\",\"［単位］\"")} +
        products + QStringList{QString(), QStringLiteral("\"■参考為替レート\"")};
    return "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8();
}

// The second broker's Japanese stocks in code page 932, as the broker writes them: one
// account, its totals line after the stocks.
QByteArray japaneseStocksDownload(const QStringList& stocks) {
    const QStringList lines =
        QStringList{QStringLiteral("■現在の評価額合計［円］,\"1,234,567\""), QString(),
                    QStringLiteral("■NISA成長投資枠"), QString(),
                    QStringLiteral("銘柄コード,銘柄名,保有数量［株］,執行中［株］,"
                                   "(内訳\u3000通常数量[株]),(内訳\u3000積立数量[株]),"
                                   "平均取得価額［円］,取得総額［円］,現在値［円］,"
                                   "現在値（前日比）［円］,時価評価額［円］,評価損益［％］")} +
        stocks + QStringList{QStringLiteral(",,,,,,,NISA成長投資枠合計,\"1,234,567\",,,,")};
    return textio::encodeCodePage932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

const QString kAllHolding9432 = QStringLiteral(
    "\"国内株式\",\"9432\",\"架空電信\",\"NISA成長投資枠\",\"1,000\",\"株\",\"150\",\"円\"");
const QString kAllForeign =
    QStringLiteral("\"米国株式\",\"FICT\",\"架空海外\",\"特定\",\"10\",\"株\",\"150.25\",\"USD\"");
const QString kJapanHolding7203 = QStringLiteral(
    "7203,架空自動車,50,0,50,0,\"2,680.5\",\"134,025\",\"2,900\",+12,\"145,000\",+8.19");

// Accounts and pay months too: a list gives every holding its account; the pay months of
// the table go with their codes, also into an export of fixed columns, whose file takes
// twelve fields only where a code of the table with pay months comes, as late as the last
// of thousands of lines; blanks alone are no pay months.
TEST_F(CliTest, ImportSavesWhatTheWindowSavesAfterAnImport) {
    copyFixture("export_cp932.csv", path("export.csv"));
    writeBytes(path("trailer.csv"), readBytes(path("export.csv")) + "total,3\r\n");
    writeBytes(path("list.csv"), holdingsListDownload({kListHolding7203}, {kListHolding130A}));
    writeBytes(path("list_short.csv"),
               holdingsListDownload({kListHolding7203}, {kListShortHolding, kListHolding130A}));
    QByteArray manyCodes = "h0,h1,h2,h3,h4\r\n";
    for (int code = 20000; code < 25000; ++code)
        manyCodes += QByteArray::number(code) + ",\x89\xcb\x8b\xf3,1,\"1,000\",2\r\n";
    writeBytes(path("no_match.csv"), manyCodes);
    writeBytes(path("no_match_utf8.csv"), textio::decodeText(manyCodes).toUtf8());
    writeBytes(path("last_matches.csv"), manyCodes + "7203,\x89\xcb\x8b\xf3,1,2,3\r\n");
    writeBytes(path("japan.csv"), japaneseStocksDownload({kJapanHolding7203}));
    writeBytes(
        path("first_five.ini"),
        textio::encodeCodePage932(QStringLiteral(
            "[SBI]\r\n銘柄No=0\r\n銘柄=1\r\n保有株数=2\r\n取得単価=3\r\n予想1株配当=4\r\n")));
    const QByteArray holdingsFiles[] = {
        {},
        "\xEF\xBB\xBF,a,b,c,d,e,f,g,h,\r\n1,2\r\n",
        "#,x,,,,,,,,\"memo, kept\",dropped\r\n",
        "",
        "\xEF\xBB\xBF#,memo\r\n\xFF\r\n",
        "\xEF\xBB\xBF,a,b,c,d,e,f,g,h,memo\r\n1,130A,x,1,2,33.5,3,4,5,6\r\n"
        "2,\"\xE3\x80\x80"
        "7203 \",y,1,2,60,,,,\r\n3,7203,z,1,2,99,,,,\r\n",
        "#,a\r\n1,130A,x,1,2,\x82\x50\r\n",
        // Pay months, the second of them 12 of a code as late as the last line of
        // last_matches.csv.
        "\xEF\xBB\xBF#,a,b,c,d,e,f,g,h,memo,口座,入金月\r\n1,130A,x,1,2,33.5,,,,,NISA,6・12\r\n"
        "2,7203,y,1,2,60,,,,,,12\r\n3,20001,z,1,2,3,,,,,特定,\r\n",
        // Blanks alone, as a load makes of an empty field.
        "\xEF\xBB\xBF#,a,b,c,d,e,f,g,h,,口座,入金月\r\n1,7203,x,1,2,60,,,,,特定,\"\xE3\x80\x80 "
        "\"\r\n",
        // Pay months in code page 932 (６・１２), a file loaded whole.
        "#,a\r\n1,7203,x,1,2,60,,,,,NISA,\x82\x55\x81\x45\x82\x50\x82\x51\r\n",
        // A table of one row, whose pay months are no holding's.
        "\xEF\xBB\xBF"
        "7203,a,,,,,,,,,NISA,6\r\n",
    };
    const char* const exports[][2] = {
        {"export.csv", nullptr},
        {"trailer.csv", nullptr},
        {"list.csv", nullptr},
        {"list_short.csv", nullptr},
        {"japan.csv", nullptr},
        {"no_match.csv", "first_five.ini"},
        {"no_match_utf8.csv", "first_five.ini"},
        {"last_matches.csv", "first_five.ini"},
    };
    for (const QByteArray& holdingsFile : holdingsFiles) {
        for (const auto& [name, ini] : exports) {
            SCOPED_TRACE(testing::Message() << name << " into " << holdingsFile.toStdString());
            holdings::HoldingsGrid grid;
            QFile::remove(holdings());
            if (!holdingsFile.isNull()) {
                writeBytes(holdings(), holdingsFile);
                try {
                    holdings::LoadGridFromCsv(grid, holdings());
                } catch (const textio::UserError&) {
                }
            }
            const imports::BrokerColumns columns =
                ini ? imports::BrokerColumns{0, 1, 2, 3, 4} : imports::BrokerColumns{};
            imports::importBrokerExport(grid, path(name), columns);
            holdings::SaveGridToCsv(grid, path("window.csv"));
            const QStringList settings =
                ini ? QStringList{"--ini", path(ini)} : QStringList{"--ini", path("none.ini")};
            const CliRun run = runCli(
                QStringList{"import", path(name), "--partial", "--file", holdings()} + settings);
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(readBytes(holdings()), readBytes(path("window.csv")));
        }
    }
}

// A holdings file that cannot be decoded is a notice that names it and its line (its
// message alone names no file, and the import reads two); the import goes on as into a
// new table.
TEST_F(CliTest, ImportOverAHoldingsFileThatCannotBeDecodedNamesItInTheNotice) {
    copyFixture("export_cp932.csv", path("export.csv"));
    writeBytes(holdings(), "\xEF\xBB\xBF#,memo\r\n1,\xFF\r\n");
    const CliRun run = runCli({"import", path("export.csv"), "--file", holdings()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err.toStdString(),
              (shownError(textio::UserError(textio::malformedUtf8Message())) +
               QDir::toNativeSeparators(holdings()) + QStringLiteral("\n行 2\n"))
                  .toStdString());
    EXPECT_EQ(holdingsLines(holdings()).at(1),
              QStringLiteral("1,7203,トヨタ自動車,100,2500,60,,,,"));
}

// With --partial an unreadable later line is reported and the holdings before it are
// saved; without it, or with no holding before the line, nothing is written.
TEST_F(CliTest, PartialImportKeepsTheHoldingsBeforeAnUnreadableLine) {
    writeBytes(path("trailer.csv"), "h\r\n1,2,3,4,5,6\r\nTOTAL,9\r\n");
    writeBytes(path("first_bad.csv"), "h\r\nTOTAL,9\r\n1,2,3,4,5,6\r\n");
    const QString message = QStringLiteral(
        "リストのインデックスが範囲を超えています (2).  TStringList 範囲は 0..1 です.\n");
    const QStringList firstFive = {"--ini", path("first_five.ini")};
    writeBytes(
        path("first_five.ini"),
        textio::encodeCodePage932(QStringLiteral(
            "[SBI]\r\n銘柄No=0\r\n銘柄=1\r\n保有株数=2\r\n取得単価=3\r\n予想1株配当=4\r\n")));

    CliRun run = runCli(
        QStringList{"import", path("trailer.csv"), "--partial", "--file", holdings()} + firstFive);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, message + QStringLiteral("行 3: TOTAL,9\n"));
    EXPECT_EQ(holdingsLines(holdings()),
              (QStringList{",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,",
                           "1,1,2,3,4,5,,,,"}));

    const QByteArray before = readBytes(holdings());
    const QStringList failing[] = {
        QStringList{"import", path("trailer.csv")} + firstFive,
        QStringList{"import", path("first_bad.csv"), "--partial"} + firstFive,
    };
    for (const QStringList& arguments : failing) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        run = runCli(arguments + QStringList{"--file", holdings()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith(message)) << run.err.toStdString();
        EXPECT_EQ(readBytes(holdings()), before);
    }
}

// Several files of both brokers in one import, each of the second broker's downloads
// alone too, save what the window saves after importing the same files at once: numbered
// across the files, read as bytes on every processor where they are in code page 932, the
// dividends of the holdings file kept by code.
TEST_F(CliTest, ImportOfSeveralFilesSavesWhatTheWindowSavesAfterImportingThemTogether) {
    copyFixture("export_cp932.csv", path("export.csv"));
    writeBytes(path("list.csv"), holdingsListDownload({kListHolding7203}, {kListHolding130A}));
    writeBytes(path("all.csv"), allHoldingsDownload({kAllHolding9432, kAllForeign}));
    writeBytes(path("japan.csv"), japaneseStocksDownload({kJapanHolding7203}));
    // Enough holdings for the lines of a chunk to be shared among threads.
    writeBytes(path("large_list.csv"),
               holdingsListDownload(QStringList(3000, kListHolding7203), {kListHolding130A}));
    writeBytes(path("large_japan.csv"),
               japaneseStocksDownload(QStringList(3000, kJapanHolding7203)));
    const QByteArray table =
        "\xEF\xBB\xBF#,a,b,c,d,e,f,g,h,memo\r\n1,9432,x,1,2,5.2,,,,\r\n2,7203,y,1,2,60,,,,\r\n";
    // The same with accounts, which an import replaces, and pay months, which it keeps.
    const QByteArray tableWithPayMonths =
        "\xEF\xBB\xBF#,a,b,c,d,e,f,g,h,memo,口座,入金月\r\n1,9432,x,1,2,5.2,,,,,NISA,\"3,9\"\r\n"
        "2,7203,y,1,2,60,,,,,特定,6・12\r\n";
    const QStringList imports[] = {
        {"all.csv"},
        {"japan.csv"},
        {"list.csv", "all.csv"},
        {"japan.csv", "export.csv", "list.csv"},
        {"all.csv", "japan.csv", "all.csv"},
        {"large_list.csv", "large_japan.csv", "export.csv"},
    };
    for (const QByteArray& before : {table, tableWithPayMonths}) {
        for (const QStringList& names : imports) {
            SCOPED_TRACE(testing::Message()
                         << names.join(u' ').toStdString() << " into " << before.toStdString());
            QStringList paths;
            for (const QString& name : names)
                paths << dir_.filePath(name);
            writeBytes(holdings(), before);
            holdings::HoldingsGrid grid;
            holdings::LoadGridFromCsv(grid, holdings());
            const imports::BrokerImportResult result =
                imports::importBrokerExports(grid, paths, {});
            ASSERT_FALSE(result.unreadLine.has_value());
            holdings::SaveGridToCsv(grid, path("window.csv"));
            const CliRun run =
                runCli(QStringList{"import"} + paths + QStringList{"--file", holdings()});
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(run.err, QString());
            EXPECT_EQ(readBytes(holdings()), readBytes(path("window.csv")));
        }
    }
    // Of the second broker's downloads, what the window sees: the domestic stocks with the
    // dividends kept.
    writeBytes(holdings(), table);
    ASSERT_EQ(runCli({"import", path("list.csv"), path("all.csv"), path("japan.csv"), "--file",
                      holdings()})
                  .exitCode,
              0);
    EXPECT_EQ(holdingsLines(holdings()).mid(1),
              (QStringList{"1,7203,架空自動車,100,2500,60,,,,,特定,",
                           "2,130A,架空新興,300,100,,,,,,NISA成長,",
                           "3,9432,架空電信,1000,150,5.2,,,,,NISA成長,",
                           "4,7203,架空自動車,50,2680.5,60,,,,,NISA成長,"}));
}

// A line that cannot be read in the second file fails the import, its message naming that
// file; with --partial the holdings before it, the first file's included, are saved. Files
// that together hold no holding fail with a message that names them all.
TEST_F(CliTest, ALineThatCannotBeReadInTheSecondFileEndsTheImportOfBoth) {
    const QString shortLine = QStringLiteral("\"国内株式\",\"9999\"");
    writeBytes(path("list.csv"), holdingsListDownload({kListHolding7203}, {}));
    writeBytes(path("all_short.csv"), allHoldingsDownload({kAllHolding9432, shortLine}));
    writeBytes(holdings(), "\xEF\xBB\xBF#,a,b,c,d,e,f,g,h,memo\r\n1,7203,y,1,2,60,,,,\r\n");
    const QByteArray before = readBytes(holdings());
    const QString message =
        QStringLiteral(
            "リストのインデックスが範囲を超えています (2).  TStringList 範囲は 0..1 "
            "です.\n") +
        path("all_short.csv") + QStringLiteral("\n行 9: ") + shortLine + u'\n';

    CliRun run = runCli({"import", path("list.csv"), path("all_short.csv"), "--file", holdings()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(readBytes(holdings()), before);

    run = runCli(
        {"import", path("list.csv"), path("all_short.csv"), "--partial", "--file", holdings()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(holdingsLines(holdings()).mid(1),
              (QStringList{"1,7203,架空自動車,100,2500,60,,,,,特定,",
                           "2,9432,架空電信,1000,150,,,,,,NISA成長,"}));

    writeBytes(holdings(), before);
    writeBytes(path("title.csv"), textio::encodeCodePage932(QStringLiteral("保有証券一覧\r\n")));
    writeBytes(path("foreign.csv"), allHoldingsDownload({kAllForeign}));
    run = runCli(
        {"import", path("title.csv"), path("foreign.csv"), "--partial", "--file", holdings()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, shownError(textio::UserError(
                           QStringLiteral("「%1」、「%2」に株式の保有銘柄が見つかりません")
                               .arg(path("title.csv"), path("foreign.csv")))));
    EXPECT_EQ(readBytes(holdings()), before);
}

// Pipes, a shell's <(...) and named pipes as Linux makes them.
#ifndef _WIN32
// A source that is no regular file gives its bytes only once: an export read from a
// pipe, a shell's <(...) or a named pipe is saved exactly as the same bytes in a file
// are, in code page 932 and in UTF-8 without a mark, also past the first chunk read.
TEST_F(CliTest, ImportFromAPipeSavesWhatTheSameBytesInAFileSave) {
    copyFixture("export_cp932.csv", path("fixture.csv"));
    const QByteArray cp932 = readBytes(path("fixture.csv"));
    const qsizetype dataStart = cp932.indexOf("\r\n") + 2;
    const QByteArray list = holdingsListDownload({kListHolding7203}, {kListHolding130A});
    const auto utf8 = [](const QByteArray& bytes) { return textio::decodeText(bytes).toUtf8(); };
    const struct {
        const char* what;
        QByteArray bytes;
    } exports[] = {
        {"export in code page 932", cp932},
        {"export in UTF-8 without a mark", utf8(cp932)},
        {"export of several megabytes",
         cp932.left(dataStart) + cp932.mid(dataStart).repeated(15000)},
        {"保有証券一覧 in code page 932", list},
        {"保有証券一覧 in UTF-8 without a mark", utf8(list)},
    };
    // $0 the program, $1 the export as a file, $2 a named pipe, $3 the holdings file.
    const struct {
        const char* how;
        const char* script;
    } sources[] = {
        {"a pipe to standard input", R"(cat "$1" | "$0" import /dev/stdin --file "$3")"},
        {"<(...)", R"(exec "$0" import <(cat "$1") --file "$3")"},
        {"a named pipe", R"(cat "$1" > "$2" & exec "$0" import "$2" --file "$3")"},
    };
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    // A table whose dividends a list keeps.
    const QByteArray table = "\xEF\xBB\xBF#,a,b,c,d,e,f,g,h,memo\r\n1,7203,old,1,2,60,,,,x\r\n";
    for (const auto& e : exports) {
        writeBytes(path("export.csv"), e.bytes);
        writeBytes(holdings(), table);
        CliRun run = runCli({"import", path("export.csv"), "--file", holdings()});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QStringList fromFile = holdingsLines(holdings());
        ASSERT_GT(fromFile.size(), 2) << e.what;
        for (const auto& source : sources) {
            SCOPED_TRACE(testing::Message() << e.what << " from " << source.how);
            writeBytes(holdings(), table);
            run = runCli({"-c", source.script, kCli, path("export.csv"), path("fifo"), holdings()},
                         QStringLiteral("/bin/bash"), {}, false, {}, 60'000);
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.err, QString());
            EXPECT_EQ(holdingsLines(holdings()), fromFile);
        }
    }
}

#endif

// An import that finds no holding fails, names the file and writes nothing: the command
// line has no undo, so not even the export of fixed columns may empty the table.
TEST_F(CliTest, AnImportThatFindsNoHoldingFailsAndWritesNothing) {
    const auto cp932 = [](const QStringList& lines) {
        return textio::encodeCodePage932(lines.join(QStringLiteral("\r\n")) +
                                         QStringLiteral("\r\n"));
    };
    const QString fundSection = QStringLiteral("投資信託（金額/特定預り）");
    const struct {
        const char* name;
        QByteArray bytes;
        bool list;  // a list in sections; otherwise the export of fixed columns
    } cases[] = {
        {"empty.csv", "", false},
        {"header.csv", "a,b,c\r\n", false},
        {"title.csv", cp932({QStringLiteral("保有証券一覧")}), true},
        {"funds.csv",
         cp932({QStringLiteral("保有証券一覧"), QString(), fundSection + QStringLiteral("合計"),
                QStringLiteral("評価額合計,評価損益合計"), QStringLiteral("220000,+20000"),
                QString(), fundSection,
                QStringLiteral("ファンド名,保有口数,売却注文中,取得単価,基準価額,取得金額,評価額,"
                               "評価損益,分配金受取方法"),
                QStringLiteral("\"架空ファンド\",200000口,,10000,11000,200000,220000,+20000,"
                               "再投資")}),
         true},
        // A stock section known neither by its title nor by its header.
        {"unrecognised.csv",
         cp932({QStringLiteral("保有証券一覧"), QString(), QStringLiteral("国内株式［特定預り］"),
                QStringLiteral("コード,銘柄名称,保有株数,売却注文中,取得単価,現在値,"
                               "取得金額,評価額,評価損益"),
                kListHolding7203}),
         true},
        {"portfolio_title.csv",
         cp932({QStringLiteral("\"ポートフォリオ一覧\","), QStringLiteral("\"一括表示\",")}), true},
    };
    writeBytes(holdings(), "\xEF\xBB\xBF#,a,b,c,d,e,f,g,h,memo\r\n1,7203,old,1,2,60,,,,x\r\n");
    const QByteArray before = readBytes(holdings());
    for (const auto& c : cases) {
        writeBytes(path(c.name), c.bytes);
        const QStringList filesBefore = QDir(dir_.path()).entryList(QDir::Files);
        const QString message =
            c.list
                ? QStringLiteral("「%1」に株式の保有銘柄が見つかりません").arg(path(c.name))
                : QStringLiteral("「%1」に保有銘柄の行がないため、保有株ファイルは書き換えません")
                      .arg(path(c.name));
        for (const QStringList& extra : {QStringList{}, QStringList{"--partial"}}) {
            SCOPED_TRACE(testing::Message() << c.name << ' ' << extra.join(u' ').toStdString());
            const CliRun run =
                runCli(QStringList{"import", path(c.name), "--file", holdings()} + extra);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, shownError(textio::UserError(message)));
            EXPECT_EQ(run.out, QString());
            EXPECT_EQ(readBytes(holdings()), before);
            EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), filesBefore);
        }
    }
}

// Every kind of the brokers' files, in code page 932 and in UTF-8: each holding gets the
// short name of the account its file gives (none from the export of fixed columns) and
// the pay months of the first row of its code in the holdings file it replaces.
TEST_F(CliTest, ImportWritesEachHoldingsAccountAndKeepsThePayMonths) {
    copyFixture("export_cp932.csv", path("fixture.csv"));
    const QByteArray portfolio = textio::encodeCodePage932(
        QStringList{QStringLiteral("\"ポートフォリオ一覧\","), QStringLiteral("\"一括表示\","),
                    QStringLiteral("\"株式（現物/NISA預り（つみたて投資枠））\","),
                    QStringLiteral("\"銘柄（コード）\",\"買付日\",\"数量\",\"取得単価\","),
                    QStringLiteral("\"7203 架空自動車\",\"----/--/--\",\"10\",\"2,000\",")}
            .join(QStringLiteral("\r\n")));
    const struct {
        const char* what;
        QByteArray cp932;
        QStringList rows;
    } files[] = {
        {"保有証券一覧",
         holdingsListDownload({kListHolding7203}, {kListHolding130A}),
         {"1,7203,架空自動車,100,2500,60,,,,,特定,6・12",
          "2,130A,架空新興,300,100,,,,,,NISA成長,"}},
        {"ポートフォリオ一覧", portfolio, {"1,7203,架空自動車,10,2000,60,,,,,NISAつみたて,6・12"}},
        {"all holdings",
         textio::encodeCodePage932(
             textio::decodeText(allHoldingsDownload({kAllHolding9432, kAllForeign}))),
         {"1,9432,架空電信,1000,150,5,,,,,NISA成長,\"3,9\""}},
        {"Japanese stocks",
         japaneseStocksDownload({kJapanHolding7203}),
         {"1,7203,架空自動車,50,2680.5,60,,,,,NISA成長,6・12"}},
        {"export of fixed columns",
         readBytes(path("fixture.csv")),
         {"1,7203,トヨタ自動車,100,2500,60,,,,,,6・12",
          "2,9432,日本電信電話,1000,150,5,,,,,,\"3,9\"", "3,8306,三菱ＵＦＪ,300,1000,41,,,,,,"}},
    };
    const QString header = QStringLiteral(
        "#,銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,memo,口座,入金月");
    for (const auto& f : files) {
        for (const bool utf8 : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << f.what << (utf8 ? " in UTF-8" : " in code page 932"));
            writeBytes(path("download.csv"), utf8 ? textio::decodeText(f.cp932).toUtf8() : f.cp932);
            writeBytes(holdings(),
                       "\xEF\xBB\xBF#,a,b,c,d,e,f,g,h,memo,口座,入金月\r\n"
                       "1,7203,old,1,2,60,,,,,旧口座,6・12\r\n2,9432,old,1,2,5,,,,,,\"3,9\"\r\n"
                       "3,7203,again,1,2,99,,,,,,12\r\n");
            const CliRun run = runCli({"import", path("download.csv"), "--file", holdings()});
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(holdingsLines(holdings()), QStringList{header} + f.rows);
        }
    }
}

// A monthly import of a download without dividends: the holdings file keeps the dividend
// of every code it held, a code new to it gets none, and a short line in a later
// section fails the import unless --partial keeps the holdings above it.
TEST_F(CliTest, ImportOfADownloadInSectionsKeepsTheDividendsTyped) {
    writeBytes(holdings(),
               "\xEF\xBB\xBF#,a,b,c,d,e,f,g,h,memo\r\n"
               "1,7203,old,1,2,60,60,3,100,x\r\n2,8306,sold,1,2,41,41,3,100,\r\n");
    writeBytes(path("list.csv"), holdingsListDownload({kListHolding7203}, {kListHolding130A}));
    CliRun run = runCli({"import", path("list.csv"), "--file", holdings()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out + run.err, QString());
    // Each holding with its section's account: the file takes twelve fields.
    const QString header = QStringLiteral(
        "#,銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,memo,口座,入金月");
    const QStringList imported = {header, "1,7203,架空自動車,100,2500,60,,,,,特定,",
                                  "2,130A,架空新興,300,100,,,,,,NISA成長,"};
    EXPECT_EQ(holdingsLines(holdings()), imported);

    writeBytes(path("short.csv"),
               holdingsListDownload({kListHolding7203}, {kListShortHolding, kListHolding130A}));
    const QString message =
        QStringLiteral(
            "リストのインデックスが範囲を超えています (4).  TStringList 範囲は 0..3 です.\n"
            "行 18: ") +
        kListShortHolding + u'\n';
    run = runCli({"import", path("short.csv"), "--file", holdings()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.toStdString(), message.toStdString());
    EXPECT_EQ(holdingsLines(holdings()), imported);

    run = runCli({"import", path("short.csv"), "--partial", "--file", holdings()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err.toStdString(), message.toStdString());
    EXPECT_EQ(holdingsLines(holdings()),
              (QStringList{header, "1,7203,架空自動車,100,2500,60,,,,,特定,"}));
}

// csv shows each row of the table a load gives, as the holdings file would hold it.
TEST_F(CliTest, ShowCsvPrintsTheLoadedRowsCommaText) {
    const QByteArray files[] = {
        "",
        "\xEF\xBB\xBF",
        "a",
        "\r\n\r\n",
        "a b,\"c \"\"d\"\",e\"x,  ,\r\n\t\r\n1,2,3,4,5,6,7,8,9,10,11,12\r\n\"open,",
        "\xEF\xBB\xBF\xE9\x8A\x98,\xE3\x80\x80\r\n",
    };
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.toStdString());
        writeBytes(holdings(), bytes);
        holdings::HoldingsGrid grid;
        holdings::LoadGridFromCsv(grid, holdings());
        QString expected;
        for (int r = 0; r < grid.RowCount(); ++r)
            expected += grid.rowCommaText(r) + u'\n';
        const CliRun run = runCli({"show", "--format", "csv", "--file", holdings()});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, expected);
    }
}

// json shows the table a load gives exactly as Qt's JSON writer writes it, whichever
// way the file is read: from its bytes (UTF-8, in blocks on several processors for a
// large file) or from the loaded table (other encodings, a file without lines).
TEST_F(CliTest, ShowJsonPrintsTheLoadedTableAsQtWritesIt) {
    QByteArray large = "\xEF\xBB\xBF,h,\"q\"\"\"\r\n";
    for (int r = 1; r <= 30000; ++r)
        large += QByteArray::number(r) + ",1111,架空食品\t" + QByteArray::number(r % 7) +
                 ",100,\"5,00\\0\",10,\x01\r\n";
    // UTF-16: a surrogate without its pair is a cell's text, written as \uXXXX.
    QString utf16Text = QStringLiteral("\uFEFFh,a\r\n1,");
    utf16Text += QChar(0xD83D);
    utf16Text += QStringLiteral(",\U0001F600,x\\y\r\n");
    QByteArray utf16(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2);
    const QByteArray files[] = {
        "",
        "\xEF\xBB\xBF",
        "a",
        "\r\n\r\n",
        "\xEF\xBB\xBF\xE6\x9E\xB6\xE7\xA9\xBA,\xE3\x80\x80,\"a \"\"b\"\"\",\x7F\r\n\t\r\n",
        QStringLiteral("h\r\n1,架空食品,\"c:\\x\"\r\n").toUtf8(),  // UTF-8 without a mark
        // With an account and pay months: twelve cells a row, the header's captions added.
        QStringLiteral("\uFEFFh\r\n1,架空食品,,,,,,,,,NISA成長,6・12\r\n").toUtf8(),
        textio::encodeCodePage932(QStringLiteral("h\r\n1,架空食品,\"a\"\"b\"\r\n")),
        utf16,
        large,
    };
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        writeBytes(holdings(), bytes);
        holdings::HoldingsGrid grid;
        holdings::LoadGridFromCsv(grid, holdings());
        const holdings::FileCells cells(grid);
        QJsonArray table;
        for (int r = 0; r < grid.RowCount(); ++r) {
            QJsonArray row;
            for (int c = 0; c < cells.fields(); ++c)
                row.append(cells.cell(c, r).toString());
            table.append(row);
        }
        const QByteArray expected = QJsonDocument(table).toJson(QJsonDocument::Compact) + '\n';
        QProcess process;
        process.start(kCli, {"show", "--format", "json", "--file", holdings()});
        ASSERT_TRUE(process.waitForFinished(-1));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QByteArray out = process.readAllStandardOutput();
        EXPECT_EQ(out.size(), expected.size());
        EXPECT_TRUE(out == expected) << out.left(300).toStdString();
    }
}

// Files that a Linux editor or spreadsheet saved in UTF-8 without a mark: the settings
// file's mapping, the export's names and the holdings file's names are read as UTF-8.
TEST_F(CliTest, FilesInUtf8WithoutAMarkAreReadAsUtf8) {
    // Code and name swapped.
    writeBytes(path("utf8.ini"), QStringLiteral("[SBI]\r\n銘柄No=5\r\n銘柄=4\r\n").toUtf8());
    copyFixture("export_cp932.csv", path("cp932.csv"));
    writeBytes(path("export.csv"), textio::decodeText(readBytes(path("cp932.csv"))).toUtf8());
    CliRun run = runCli(
        {"import", path("export.csv"), "--ini", path("utf8.ini"), "--out", path("imported.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(
        holdingsLines(path("imported.csv")).mid(1, 2),
        (QStringList{"1,トヨタ自動車,7203,100,2500,60,,,,", "2,日本電信電話,9432,1000,150,5,,,,"}));

    writeBytes(holdings(), QStringLiteral("h\r\n1,7203,トヨタ自動車,100,2500,60\r\n").toUtf8());
    run = runCli({"show", "--format", "csv", "--file", holdings()});
    EXPECT_EQ(run.out, QStringLiteral("h,,,,,,,,,\n1,7203,トヨタ自動車,100,2500,60,,,,\n"));
    run = runCli({"calc", "--file", holdings()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("合計配当金額 = 6,000\n"));
    EXPECT_EQ(holdingsLines(holdings()).at(1),
              QStringLiteral("1,7203,トヨタ自動車,100,2500,60,6000,2.40,100.0,"));
}

// The window's mapping of export fields, read from the settings file beside the
// executable or named by --ini, and never written back.
TEST_F(CliTest, ImportReadsTheMappingAndLeavesTheSettingsFileAlone) {
    copyFixture("export_cp932.csv", path("export.csv"));
    // Code and name swapped.
    const QByteArray ini =
        textio::encodeCodePage932(QStringLiteral("[SBI]\r\n銘柄No=5\r\n銘柄=4\r\n"));
    const QString program = path("kabuledger-cli");
    ASSERT_TRUE(QFile::copy(kCli, program));
    writeBytes(path("Kabuledger.ini"), ini);
    writeBytes(path("other.ini"), "[FORM]\r\nPOSITION.X=1\r\n");

    for (const QStringList& extra : {QStringList{}, QStringList{"--ini", path("Kabuledger.ini")}}) {
        CliRun run = runCli(QStringList{"import", path("export.csv")} + extra, program);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(holdingsLines(holdings()).at(1),
                  QStringLiteral("1,トヨタ自動車,7203,100,2500,60,,,,"));
    }
    // A settings file without the keys gives the defaults; a missing one is not created.
    CliRun run =
        runCli({"import", path("export.csv"), "--ini", path("other.ini"), "--out", path("o.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(holdingsLines(path("o.csv")).at(1),
              QStringLiteral("1,7203,トヨタ自動車,100,2500,60,,,,"));
    run = runCli({"import", path("export.csv"), "--ini", path("none.ini"), "--out", path("o.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("none.ini")));
    EXPECT_EQ(readBytes(path("Kabuledger.ini")), ini);
}

#ifndef _WIN32
// A settings file that is no file fails as one that cannot be opened: a named pipe
// without waiting for a writer, which would never come.
TEST_F(CliTest, ImportWithASettingsFileThatIsNoRegularFileFails) {
    copyFixture("export_cp932.csv", path("export.csv"));
    const NamedPipeGuard pipe(path("pipe.ini"));
    ASSERT_TRUE(pipe.made());
    for (const QString& ini : {path("pipe.ini"), QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(ini.toStdString());
        const CliRun run =
            runCli({"import", path("export.csv"), "--ini", ini, "--file", holdings()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, shownError(textio::cannotOpenNotRegularFileError(ini)));
        EXPECT_EQ(run.out, QString());
        EXPECT_FALSE(QFile::exists(holdings()));
    }
    EXPECT_FALSE(pipe.readerCame());
}

// A program folder that the user may not write, as /usr/bin, leaves both files to the
// user's folders: the default holdings file is saved there, its folder made on the
// first write, the settings file is read from there, and --help names both.
TEST_F(CliTest, WithoutRightsToTheProgramFolderTheFilesLiveInTheUsersFolders) {
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkpath("bin"));
    ASSERT_TRUE(QDir(dir_.path()).mkpath("config/kabuledger"));
    ASSERT_TRUE(QDir(dir_.path()).mkpath("home"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("home")).constData(), 0777), 0);
    copyFixture("export_cp932.csv", path("export.csv"));
    // Code and name swapped.
    writeBytes(path("config/kabuledger/Kabuledger.ini"),
               textio::encodeCodePage932(QStringLiteral("[SBI]\r\n銘柄No=5\r\n銘柄=4\r\n")));
    const QString program = path("bin/kabuledger-cli");
    ASSERT_TRUE(QFile::copy(kCli, program));
    ASSERT_EQ(::chmod(QFile::encodeName(path("bin")).constData(), 0555), 0);
    const QMap<QString, QString> environment = {
        {"HOME", path("home")}, {"XDG_DATA_HOME", "<unset>"}, {"XDG_CONFIG_HOME", path("config")}};
    const auto run = [&](const QStringList& arguments) {
        return runCli(arguments, program, environment, true);
    };
    const QString table = path("home/.local/share/kabuledger/Kabuledger.csv");

    CliRun result = run({"--help"});
    EXPECT_TRUE(result.out.contains(table)) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(path("config/kabuledger/Kabuledger.ini")));
    // Nothing to calculate yet: the message names the file, and no folder is made.
    result = run({"calc"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, shownError(textio::cannotOpenError(table, ENOENT)));
    EXPECT_FALSE(QFileInfo::exists(path("home/.local")));

    result = run({"import", path("export.csv")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(holdingsLines(table).at(1), QStringLiteral("1,トヨタ自動車,7203,100,2500,60,,,,"));
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(path("home/.local/share/kabuledger")).constData(), &folder),
              0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    result = run({"calc"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("合計配当金額 = 23,300\n"));
    EXPECT_EQ(QDir(path("bin")).entryList(QDir::Files), QStringList{"kabuledger-cli"});
    ASSERT_EQ(::chmod(QFile::encodeName(path("bin")).constData(), 0755), 0);
}
#endif

// East Asian wide characters take two cells, half-width katakana one.
TEST_F(CliTest, ShowAlignsColumnsByDisplayCells) {
    copyFixture("names.csv", holdings());
    const CliRun run = runCli({"show", "--file", holdings()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Column widths in cells: 1, 6, 12, 8, 8, 11, 8, 6, 5, then two blanks between.
    EXPECT_EQ(
        run.out.split(u'\n'),
        (QStringList{
            "   銘柄No  銘柄          保有株数  取得単価  予想1株配当  予想配当  利回り  割合%",
            "1  7203    トヨタ自動車  100       2500      60           6000      2.40    50.0",
            "2  6758    ｿﾆｰG          10        12000     80           800       0.67    6.7",
            "3  AAPL    Apple         5         150       1            5         0.67    0.0    "
            "メモ",
            ""}));
}

// A table that holds accounts or pay months shows twelve cells a row in every format,
// the header naming the two columns; `sort 11` sorts by the pay months' numbers.
TEST_F(CliTest, ShowAndSortTakeTheAccountAndThePayMonths) {
    writeBytes(holdings(),
               "\xEF\xBB\xBF"
               ",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,\r\n"
               "1,1001,架空自動車,100,2000,50,,,,,NISA,3\r\n"
               "2,1002,架空電機,300,800,12.5,,,,,,12\r\n");
    const QStringList file = {QStringLiteral("--file"), holdings()};
    const QStringList csv = {
        QStringLiteral("\" \",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,"
                       "\" \",口座,入金月"),
        QStringLiteral("1,1001,架空自動車,100,2000,50,\" \",\" \",\" \",\" \",NISA,3"),
        QStringLiteral("2,1002,架空電機,300,800,12.5,\" \",\" \",\" \",\" \",\" \",12")};
    CliRun run = runCli(QStringList{"show", "--format", "csv"} + file);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, csv.join(u'\n') + u'\n');

    run = runCli(QStringList{"show", "--format", "tsv"} + file);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList tsv = run.out.split(u'\n');
    ASSERT_EQ(tsv.size(), 4);
    EXPECT_EQ(tsv[0].split(u'\t').mid(9), (QStringList{" ", "口座", "入金月"}));
    EXPECT_EQ(tsv[1].split(u'\t').mid(9), (QStringList{" ", "NISA", "3"}));

    run = runCli(QStringList{"show", "--format", "json"} + file);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray table = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(table.size(), 3);
    for (const QJsonValue& row : table)
        EXPECT_EQ(row.toArray().size(), 12);
    EXPECT_EQ(table.at(2).toArray().at(11).toString(), QStringLiteral("12"));

    run = runCli(QStringList{"show"} + file);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.split(u'\n').at(0).endsWith(QStringLiteral("口座  入金月")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.split(u'\n').at(1).endsWith(QStringLiteral("NISA  3")))
        << run.out.toStdString();

    run = runCli(QStringList{"sort", "11"} + file);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(holdingsLines(holdings()),
              (QStringList{csv[0],
                           QStringLiteral("1,1002,架空電機,300,800,12.5,\" \",\" \",\" \","
                                          "\" \",\" \",12"),
                           QStringLiteral("2,1001,架空自動車,100,2000,50,\" \",\" \",\" \",\" \","
                                          "NISA,3")}));
}

// calendar prints the payments month by month before and after tax, at the rates of the
// settings file, names on standard error the row whose months it could not read, and
// writes no file.
TEST_F(CliTest, CalendarPrintsThePaymentsMonthByMonth) {
    writeBytes(holdings(),
               "\xEF\xBB\xBF"
               ",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,\r\n"
               "1,1001,架空自動車,100,2000,50,5000,2.50,,,NISA,6・12\r\n"
               "2,1002,架空電機,1000,800,20,20000,2.50,,,特定,6と12\r\n"
               "3,1003,架空製薬,3,1000,1001,3003,,,,,３月、9月\r\n"
               "4,1004,架空銀行,1,1,1,,,,,,1\r\n");
    writeBytes(path("tax.ini"), "\xEF\xBB\xBF[税]\r\n所得税=10\r\n住民税=5\r\n");
    const QByteArray before = readBytes(holdings());
    const QStringList files = QDir(dir_.path()).entryList(QDir::Files);
    const CliRun run = runCli({"calendar", "--file", holdings(), "--ini", path("tax.ini")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // 3003 in March and September: 1502 and 1501, each taxed 150 + 75.
    EXPECT_EQ(run.out, QStringLiteral("月\t税引前\t税引後\n"
                                      "1月\t0\t0\n2月\t0\t0\n3月\t1502\t1277\n4月\t0\t0\n"
                                      "5月\t0\t0\n6月\t2500\t2500\n7月\t0\t0\n8月\t0\t0\n"
                                      "9月\t1501\t1276\n10月\t0\t0\n11月\t0\t0\n"
                                      "12月\t2500\t2500\n"
                                      "未設定\t20000\t17000\n"
                                      "合計\t28003\t24553\n"));
    EXPECT_EQ(run.err, QStringLiteral("入金月が月の並びではないため、未設定に数えました.\n"
                                      "行 2: 1002 架空電機「6と12」\n"));
    EXPECT_EQ(readBytes(holdings()), before);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), files);

    // The default rates without the settings file; no holdings file fails as calc does.
    const CliRun defaults =
        runCli({"calendar", "--file", holdings(), "--ini", path("missing.ini")});
    ASSERT_EQ(defaults.exitCode, 0) << defaults.err.toStdString();
    EXPECT_TRUE(defaults.out.contains(QStringLiteral("\n未設定\t20000\t15937\n")))
        << defaults.out.toStdString();
    const CliRun missing = runCli({"calendar", "--file", path("none.csv")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, QString());
    EXPECT_EQ(missing.err, runCli({"calc", "--file", path("none.csv")}).err);
}

// A failing command prints the window's message, exits with 1 and writes nothing.
TEST_F(CliTest, FailuresLeaveEveryFileAsItWas) {
    copyFixture("names.csv", holdings());
    // The fourth field of the export's data line is the last: position 4 lies beyond.
    writeBytes(path("short.csv"), "header\r\na,b,c,d\r\n");
    writeBytes(path("bad.csv"), "\xEF\xBB\xBF,a\r\n1,\xFF\r\n");
    // Lines enough to be read and printed before the malformed byte is reached.
    writeBytes(path("late_bad.csv"),
               "\xEF\xBB\xBF" + QByteArray("1,a\r\n").repeated(1'000'000) + "\xFF");
    writeBytes(path("text.csv"), "\xEF\xBB\xBF,h\r\n1,7203,x,100,2500,abc\r\n");
    // Exports in UTF-8 after the mark, a bad byte in a holding: in a list of fixed
    // columns and in a 保有証券一覧 download, its line cut from the one before by CR alone.
    writeBytes(
        path("bad_export.csv"),
        "\xEF\xBB\xBFh\r\n0,1,2,3,4,5,6,7,8,9,10\r\n0,1,2,3,9999,\xE6\x9E\xB6\xE7\xA9\xBA\xFF\r\n");
    writeBytes(path("bad_list.csv"),
               QStringLiteral("\uFEFF保有証券一覧\r\n\r\n株式（特定預り）\r\n"
                              "銘柄コード,銘柄名称,保有株数,取得単価\r\n1111,架空食品,100,500\r")
                       .toUtf8() +
                   "2222,\xE6\x9E\xB6\xC0,200,300\r\n");
    const QString missingFolder = path("none/out.csv");
    struct Case {
        QStringList arguments;
        QString message;
    };
    const Case cases[] = {
        {{"import", path("missing.csv")},
         shownError(textio::cannotOpenError(path("missing.csv"), ENOENT))},
        {{"import", path("short.csv")},
         QStringLiteral(
             "リストのインデックスが範囲を超えています (4).  TStringList 範囲は 0..3 です.\n"
             "行 2: a,b,c,d\n")},
        {{"calc", "--file", path("text.csv")},
         QStringLiteral("空白行もしくは数字以外を取り除いてください:abc\n行 1\n")},
        {{"calc", "--out", missingFolder},
         shownError(textio::cannotCreateError(missingFolder, ENOENT))},
        {{"import", path("bad_export.csv")},
         shownErrorWithDetail(textio::malformedUtf8Error(path("bad_export.csv"), 3))},
        {{"import", path("bad_list.csv")},
         shownErrorWithDetail(textio::malformedUtf8Error(path("bad_list.csv"), 6))},
        {{"calc", "--file", path("bad.csv")},
         shownErrorWithDetail(textio::malformedUtf8Error(path("bad.csv"), 2))},
        {{"sort", "2", "--file", path("bad.csv")},
         shownErrorWithDetail(textio::malformedUtf8Error(path("bad.csv"), 2))},
        {{"sort", "6", "--file", path("missing.csv")},
         shownError(textio::cannotOpenError(path("missing.csv"), ENOENT))},
        {{"show", "--file", path("bad.csv")},
         shownErrorWithDetail(textio::malformedUtf8Error(path("bad.csv"), 2))},
        {{"show", "--format", "csv", "--file", path("late_bad.csv")},
         shownErrorWithDetail(textio::malformedUtf8Error(path("late_bad.csv"), 1'000'001))},
    };
    const QStringList filesBefore = QDir(dir_.path()).entryList(QDir::Files);
    const QByteArray holdingsBefore = readBytes(holdings());
    const QByteArray textBefore = readBytes(path("text.csv"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QStringList arguments = c.arguments;
        if (!arguments.contains("--file"))
            arguments << "--file" << holdings();
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.toStdString(), c.message.toStdString());
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), filesBefore);
        EXPECT_EQ(readBytes(holdings()), holdingsBefore);
        EXPECT_EQ(readBytes(path("text.csv")), textBefore);
    }
}

// A row that is no number stops the calculation: the message names its dividend per
// share, its details the row as column 0 numbers it; nothing is written.
TEST_F(CliTest, CalcNamesTheRowThatStoppedIt) {
    writeBytes(holdings(), QStringLiteral("\uFEFF,銘柄No,銘柄,保有株数,取得単価,予想1株配当\r\n"
                                          "1,1111,架空食品,100,500,10\r\n"
                                          "2,2222,架空製鉄,200,\"1,300\",5\r\n"
                                          "3,3333,架空電機,abc,800, 7 \r\n"
                                          "4,4444,架空銀行,1,1,x\r\n")
                               .toUtf8());
    const QByteArray before = readBytes(holdings());
    const CliRun run = runCli({"calc", "--file", holdings()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.toStdString(), "空白行もしくは数字以外を取り除いてください:7\n行 3\n");
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(readBytes(holdings()), before);
}

// Full disks, owners, devices, pipes and sockets as Linux makes them.
#ifndef _WIN32
// A save that the disk has no room for names the file it could not write by its full
// path, on a small file system of its own where the system allows one, and within a
// limit of the file size in every case.
TEST_F(CliTest, CalcOnAFullDiskNamesTheFileItCouldNotWrite) {
    QByteArray table = "\xEF\xBB\xBF,h\r\n";
    for (int r = 1; r <= 400; ++r)
        table += QByteArray::number(r) + ",1111,架空食品,100,500,10\r\n";
    writeBytes(holdings(), table);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("out")));
    const QByteArray folder = QFile::encodeName(dir_.path());
    const struct {
        int reason;
        std::function<bool()> fill;
    } ways[] = {
        {ENOSPC, [this] { return textio::test::mountPrivateTmpfs(path("out"), "size=4k"); }},
        {EFBIG, [] { return textio::test::limitFileSize(64); }},
    };
    for (const auto& way : ways) {
        // Given relative to the working folder, named by its full path.
        const CliRun run =
            runCli({"calc", "--file", holdings(), "--out", "out/calc.csv"}, kCli, {}, false,
                   [&] { return ::chdir(folder.constData()) == 0 && way.fill(); });
        if (run.exitCode == kChildNotPrepared && way.reason == ENOSPC) {
            std::cout << "No file system of its own here: the size limit stands in.\n";
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << way.reason;
        EXPECT_EQ(run.err.toStdString(),
                  shownErrorWithDetail(textio::writeError(way.reason, path("out/calc.csv")))
                      .toStdString());
        EXPECT_EQ(readBytes(holdings()), table);
        EXPECT_EQ(QDir(path("out")).entryList(QDir::Files), QStringList());
    }
}

struct FileIdentity {
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;  // the type and the permissions
};

FileIdentity identityOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {status.st_ino, status.st_uid, status.st_gid, status.st_mode};
}

// A group that the user "nobody" is made a member of for one run; it needs no name.
constexpr gid_t kSharedGroup = 4711;

// A save puts a new file in the old one's place with the old one's permissions, owner
// and group, as far as the process may set them: root keeps both, a user the group
// they belong to, and a group they do not belong to becomes their own.
TEST_F(CliTest, ASaveKeepsTheOwnerAndGroupOfTheFileItReplaces) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "Giving files to another user needs root.";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const uid_t user = nobody->pw_uid;
    const gid_t usersGroup = nobody->pw_gid;
    const QByteArray table =
        "\xEF\xBB\xBF,h\r\n1,1111,架空食品,100,500,10,1000\r\n2,2222,架空製鉄,200,300,5,2000\r\n";
    const auto give = [](const QString& path, uid_t owner, gid_t group, mode_t mode) {
        const QByteArray native = QFile::encodeName(path);
        return ::chown(native.constData(), owner, group) == 0 &&
               ::chmod(native.constData(), mode) == 0;
    };
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("users")));
    ASSERT_TRUE(give(path("users"), user, usersGroup, 0755));
    const QString usersFile = path("users/Kabuledger.csv");
    const auto asUser = [&](std::vector<gid_t> groups) {
        return [user, usersGroup, groups] {
            return ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(usersGroup) == 0 &&
                   ::setuid(user) == 0;
        };
    };
    const struct {
        const char* what;
        QString file;
        FileIdentity before;  // owner, group and mode
        std::function<bool()> runAs;
        FileIdentity after;
    } cases[] = {
        {"root saves a user's file",
         holdings(),
         {0, user, usersGroup, 0640},
         {},
         {0, user, usersGroup, 0640}},
        {"root saves a file of root and a group",
         holdings(),
         {0, 0, kSharedGroup, 0664},
         {},
         {0, 0, kSharedGroup, 0664}},
        {"a user saves their file of a group they belong to",
         usersFile,
         {0, user, kSharedGroup, 0660},
         asUser({kSharedGroup}),
         {0, user, kSharedGroup, 0660}},
        {"a user saves their file of a group they left",
         usersFile,
         {0, user, kSharedGroup, 0640},
         asUser({}),
         {0, user, usersGroup, 0640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(c.file, table);
        ASSERT_TRUE(give(c.file, c.before.owner, c.before.group, c.before.mode));
        const ino_t inode = identityOf(c.file).inode;
        const CliRun run = runCli({"sort", "6", "--file", c.file}, kCli, {}, false, c.runAs);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(holdingsLines(c.file).at(1), QStringLiteral("1,2222,架空製鉄,200,300,5,2000,,,"));
        const FileIdentity now = identityOf(c.file);
        EXPECT_NE(now.inode, inode);  // a new file took the old one's place
        EXPECT_EQ(now.owner, c.after.owner);
        EXPECT_EQ(now.group, c.after.group);
        EXPECT_EQ(now.mode, S_IFREG | c.after.mode);
    }
}

// A target that is no regular file (a device, a named pipe, a socket, or a link to one)
// is refused with a message that names it: nothing is written and it stays as it was.
TEST_F(CliTest, ATargetThatIsNoRegularFileIsRefused) {
    copyFixture("export_cp932.csv", path("export.csv"));
    writeBytes(holdings(), "\xEF\xBB\xBF,h\r\n1,1111,架空食品,100,500,10\r\n");
    QStringList targets;
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0644), 0);
    targets << path("fifo");
    ASSERT_TRUE(QFile::link(path("fifo"), path("link")));
    targets << path("link");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(path("socket"));
    ASSERT_LT(static_cast<std::size_t>(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    targets << path("socket");
    // A device like /dev/null, made here: only root may.
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    if (::mknod(QFile::encodeName(path("null")).constData(), S_IFCHR | 0666, null.st_rdev) == 0)
        targets << path("null");
    else
        std::cout << "No device node may be made here: only the others are tried.\n";

    const QByteArray holdingsBefore = readBytes(holdings());
    const QStringList filesBefore =
        QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& target : targets) {
        const FileIdentity before = identityOf(target);
        for (const QStringList& command : {QStringList{"calc"}, QStringList{"sort", "6"},
                                           QStringList{"import", path("export.csv")}}) {
            SCOPED_TRACE((command.join(u' ') + QStringLiteral(" --out ") + target).toStdString());
            const CliRun run = runCli(command + QStringList{"--file", holdings(), "--out", target});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err.toStdString(),
                      shownError(textio::cannotCreateNotRegularFileError(target)).toStdString());
            EXPECT_EQ(run.out, QString());
            const FileIdentity now = identityOf(target);
            EXPECT_EQ(now.inode, before.inode);
            EXPECT_EQ(now.mode, before.mode);
        }
    }
    ::close(sock);
    EXPECT_EQ(readBytes(holdings()), holdingsBefore);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              filesBefore);
}

#endif

// A command line that asks for nothing valid fails with 2 before any file is touched.
TEST_F(CliTest, UsageErrorsExitWithTwo) {
    copyFixture("names.csv", holdings());
    const QByteArray before = readBytes(holdings());
    const QStringList cases[] = {
        {},
        {"list"},
        {"sort"},
        {"sort", "12"},
        {"sort", "-1"},
        {"sort", "x"},
        {"calc", "extra"},
        {"show", "--format", "xml"},
        {"show", "--out", holdings()},
        {"calc", "--format", "csv"},
        {"sort", "1", "--ini", holdings()},
        {"calc", "--no-such-option"},
        {"calc", "--partial"},
        {"import"},
        {"calendar", "--out", holdings()},
        {"calendar", "extra"},
        {"calendar", "--format", "csv"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CliRun run = runCli(arguments + QStringList{"--file", holdings()});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("kabuledger-cli: ")))
            << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(readBytes(holdings()), before);
    }
}

TEST_F(CliTest, HelpAndVersion) {
    CliRun run = runCli({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              QStringLiteral("kabuledger-cli %1\n").arg(QStringLiteral(KABULEDGER_VERSION)));
    run = runCli({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* word : {"import", "calc", "sort", "show", "calendar", "--file", "--out",
                             "--ini", "--partial", "--format"})
        EXPECT_TRUE(run.out.contains(QLatin1String(word))) << word;
}

}  // namespace
