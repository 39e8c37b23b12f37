#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cerrno>

#include "desktop_test_helpers.h"
#include "grid_test_helpers.h"
#include "message_boxes.h"
#include "textio/file_error.h"
#include "textio/text_decoding.h"
#include "window_fixture.h"

// A holdings file in UTF-8 whose rows hold pay months: 7203 twice (its first row's
// count), 9432, and 4502 without any.
QByteArray tableWithPayMonthsBytes() {
    return QStringLiteral(
               "\uFEFF,銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,,口座,"
               "入金月\r\n"
               "1,7203,架空自動車,100,2000,50,,,,,NISA,6・12\r\n"
               "2,9432,架空電信,1000,800,20,,,,,旧口座,\"3,9\"\r\n"
               "3,4502,架空薬品,3,1000,1001,,,,,,\r\n"
               "4,7203,架空自動車,1,1,1,,,,,一般,12\r\n")
        .toUtf8();
}

// Holdings of (code, name, shares, price) to import over that table: two of its codes and
// a new one between them.
QList<QStringList> threeToImport() {
    return {{"7203", QStringLiteral("架空自動車"), "200", "2500"},
            {"130A", QStringLiteral("架空新興"), "300", "100"},
            {"9432", QStringLiteral("架空電信"), "1000", "150"}};
}

// Saving, loading at start and importing, driven through the window like a user.
class HoldingsFilesTest : public WindowFixture {
    Q_OBJECT

private slots:
    // The window is left closed here, so that a test can first place a holdings file, or choose
    // another program folder.
    void init() { startInFreshFolder(); }
    void cleanup() { removeWindowAndFolder(); }

    void savedTableComesBackAtTheNextStart() {
        openWindow();
        fillCodes(grid(), 3);
        grid().setCells(holdings::kColName, 2,
                        QStringLiteral("三菱ＵＦＪフィナンシャル・グループ"));
        // Holds both the separator and the quote character, so the text survives only if saving
        // escapes it and loading undoes that.
        grid().setCells(holdings::kColFree, 3, QStringLiteral("memo, with \"quotes\""));
        click("SaveBtn");
        const QByteArray saved = readBytes(holdingsPath());
        // The comma directly after the byte order mark shows that the corner cell was written as
        // an empty field.
        QVERIFY(saved.startsWith("\xEF\xBB\xBF,"));
        QVERIFY(saved.endsWith("\r\n"));

        // With the window gone, the texts checked below can only come from the file.
        destroyWindow();
        openWindow();
        // The caption row plus the three rows from fillCodes.
        QCOMPARE(grid().RowCount(), 4);
        QCOMPARE(grid().Cells(holdings::kColCode, 0), QStringLiteral("銘柄No"));
        QCOMPARE(grid().Cells(holdings::kColNumber, 0),
                 QStringLiteral(" "));  // an empty cell comes back as a blank
        QCOMPARE(columnTexts(grid(), holdings::kColCode), (QStringList{"C1", "C2", "C3"}));
        QCOMPARE(grid().Cells(holdings::kColName, 2),
                 QStringLiteral("三菱ＵＦＪフィナンシャル・グループ"));
        QCOMPARE(grid().Cells(holdings::kColFree, 3), QStringLiteral("memo, with \"quotes\""));
        // The columns were fitted to the loaded texts.
        QCOMPARE(grid().ColWidths(2),
                 gridView()->textWidth(QStringLiteral("三菱ＵＦＪフィナンシャル・グループ")) + 10);
        // Short texts do not shrink a column below 50 plus the margin of 10. The import tests look
        // for the same 60 in the empty column 9.
        QCOMPARE(grid().ColWidths(0), 50 + 10);  // numbers and a blank only
    }

    void aHoldingsFileThatCannotBeReadIsReportedAndTheWindowStillOpens() {
        writeBytes(holdingsPath(), QByteArray("\xEF\xBB\xBF"
                                              "a,b\r\n\xC3\x28,c\r\n"));
        NextMessageBox answer(NextMessageBox::pressOk());
        openWindow();
        QVERIFY(answer.seen().shown);
        QCOMPARE(answer.seen().text, errorBoxText(textio::malformedUtf8Message()));
        // The details say which file, by its full path, and which line.
        QCOMPARE(answer.seen().detailedText,
                 QDir::toNativeSeparators(holdingsPath()) + QStringLiteral("\n行 2"));
        QCOMPARE(answer.seen().icon, QMessageBox::Critical);
        QCOMPARE(grid().RowCount(), 5);
        QCOMPARE(grid().Cells(holdings::kColCode, 0),
                 QString());  // no captions after a failed load
        QVERIFY(form()->isVisible());
    }

    // A program folder that is no place for the files (here: it is missing) leaves them
    // to the user's folders, which are made on the first write.
    void aMissingProgramFolderPutsTheFilesInTheUsersFolders() {
        // Only names a path. Nothing creates the folder, and the check further down makes sure the
        // program did not create it either.
        const QString missing = dataFile(QStringLiteral("gone"));
        openWindow(missing);
        QCOMPARE(form()->csvfilename, userHoldingsPath());
        NextMessageBox answer(NextMessageBox::pressOk());
        click("SaveBtn");
        QVERIFY(!answer.seen().shown);
        QVERIFY(readBytes(userHoldingsPath()).startsWith("\xEF\xBB\xBF,銘柄No,"));
        // The same helper stays in place through the close, so a message from saving or from
        // closing would be noticed.
        closeWindow();
        QVERIFY(!answer.seen().shown);
        QVERIFY(readBytes(userSettingsPath()).startsWith("[FORM]"));
        QVERIFY(!QFileInfo::exists(missing));
        // The next start reads them from there.
        writeBytes(userHoldingsPath(), "\xEF\xBB\xBF,a\r\n1,7203\r\n");
        openWindow(missing);
        QCOMPARE(grid().Cells(holdings::kColCode, 1), QStringLiteral("7203"));
    }

    void aUserFolderThatCannotBeMadeShowsTheCreateMessageNamingTheFile() {
        // A plain file sits where a folder is needed. Nothing can be created beneath it, which the
        // system reports as ENOTDIR, the code expected in the message.
        const QString plain = userFoldersRoot() + QStringLiteral("/data");
        writeBytes(plain, "a file where the folder would be\n");
        openWindow(dataFile(QStringLiteral("gone")));
        NextMessageBox answer(NextMessageBox::pressOk());
        click("SaveBtn");
        QVERIFY(answer.seen().shown);
        QCOMPARE(answer.seen().text,
                 errorBoxText(textio::cannotCreateError(userHoldingsPath(), ENOTDIR).message()));
    }

    void importThroughTheFileDialog() {
        const QString exportPath = dataFile(QStringLiteral("export.csv"));
        const QString text =
            QStringLiteral("header\r\n") +
            exportLine({"7203", QStringLiteral("トヨタ自動車"), "100", "\"2,500\"", "60"}) +
            QStringLiteral("\r\n") +
            exportLine({"9432", QStringLiteral("日本電信電話"), "1000", "150", "5.2"}) +
            QStringLiteral("\r\n");
        writeBytes(exportPath, textio::encodeCodePage932(text));

        openWindow();
        grid().setColWidths(9, 300);
        NextFileDialog dialog(exportPath);
        click("ReadCsvBtn");
        QVERIFY(dialog.shown());
        QVERIFY(!dialog.native());
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFiles);

        QCOMPARE(grid().RowCount(), 3);
        QCOMPARE(rowTexts(grid(), 1), (QStringList{"1", "7203", QStringLiteral("トヨタ自動車"),
                                                   "100", "2500", "60", "", "", "", "", "", ""}));
        QCOMPARE(columnTexts(grid(), holdings::kColName),
                 (QStringList{QStringLiteral("トヨタ自動車"), QStringLiteral("日本電信電話")}));
        QCOMPARE(grid().Cells(holdings::kColExpectedDividend, 0), QStringLiteral("予想配当"));
        QCOMPARE(grid().ColWidths(9), 60);
    }

    // A monthly import of the download the broker's web site gives: the holdings of every
    // stock section by their captions, each with its section's account and the dividend
    // per share typed for its code, so that the calculation runs at once.
    void aDownloadInSectionsKeepsTheDividendsTypedForItsCodes() {
        writeBytes(holdingsPath(), startTableBytes());
        const QString exportPath = dataFile(QStringLiteral("SaveFile.csv"));
        writeBytes(exportPath,
                   holdingsListBytes({{"7203", QStringLiteral("架空自動車"), "200", "\"2,500\""}},
                                     {QStringLiteral("\"9432\",\"架空電信\",1000,,150,"
                                                     "1,1,1,+0")}));
        openWindow();
        grid().setColWidths(9, 300);
        NextFileDialog dialog(exportPath);
        click("ReadCsvBtn");
        QCOMPARE(grid().RowCount(), 3);
        QCOMPARE(rowTexts(grid(), 1),
                 (QStringList{"1", "7203", QStringLiteral("架空自動車"), "200", "2500", "60", "",
                              "", "", "", QStringLiteral("特定"), ""}));
        QCOMPARE(rowTexts(grid(), 2),
                 (QStringList{"2", "9432", QStringLiteral("架空電信"), "1000", "150", "5.2", "", "",
                              "", "", QStringLiteral("NISA成長"), ""}));
        QCOMPARE(grid().ColWidths(9), 60);

        // 200 x 60 + 1000 x 5.2
        pressKey(Qt::Key_F9);
        QCOMPARE(control<QLabel>(QStringLiteral("Panel1"))->text(),
                 QStringLiteral("合計配当金額 = 17,200"));
    }

    // Every kind of the brokers' files, in code page 932 and in UTF-8, by the dialog: each
    // holding gets the account its file names in short (none from the export of fixed
    // columns) and the pay months of the first row of its code in the table it replaces.
    void eachFileGivesItsAccountsAndKeepsThePayMonths_data() {
        QTest::addColumn<QByteArray>("exportBytes");
        QTest::addColumn<QStringList>("accounts");
        const QString nisaLine = QStringLiteral("\"9432\",\"架空電信\",1000,,150,1,1,1,+0");
        const QByteArray list =
            holdingsListBytes({{"7203", QStringLiteral("架空自動車"), "200", "2500"},
                               {"130A", QStringLiteral("架空新興"), "300", "100"}},
                              {nisaLine});
        const QString tokutei = QStringLiteral("特定");
        const QString nisa = QStringLiteral("NISA成長");
        const struct {
            const char* what;
            QByteArray cp932;
            QStringList accounts;
        } files[] = {
            {"保有証券一覧", list, {tokutei, tokutei, nisa}},
            {"ポートフォリオ一覧", portfolioBytes(threeToImport()), {tokutei, tokutei, tokutei}},
            {"all holdings",
             textio::encodeCodePage932(textio::decodeText(allHoldingsBytes(threeToImport()))),
             {nisa, nisa, nisa}},
            {"Japanese stocks", japaneseStocksBytes(threeToImport()), {nisa, nisa, nisa}},
            {"export of fixed columns",
             brokerExportBytes({{"7203", QStringLiteral("架空自動車"), "200", "2500", "60"},
                                {"130A", QStringLiteral("架空新興"), "300", "100", "1"},
                                {"9432", QStringLiteral("架空電信"), "1000", "150", "5"}}),
             {"", "", ""}},
        };
        for (const auto& f : files) {
            QTest::newRow(qPrintable(QStringLiteral("%1, code page 932").arg(f.what)))
                << f.cp932 << f.accounts;
            QTest::newRow(qPrintable(QStringLiteral("%1, UTF-8").arg(f.what)))
                << textio::decodeText(f.cp932).toUtf8() << f.accounts;
        }
    }
    void eachFileGivesItsAccountsAndKeepsThePayMonths() {
        QFETCH(QByteArray, exportBytes);
        QFETCH(QStringList, accounts);
        writeBytes(holdingsPath(), tableWithPayMonthsBytes());
        const QString exportPath = dataFile(QStringLiteral("download.csv"));
        writeBytes(exportPath, exportBytes);
        openWindow();
        NextFileDialog dialog(exportPath);
        click("ReadCsvBtn");
        QCOMPARE(columnTexts(grid(), holdings::kColCode), (QStringList{"7203", "130A", "9432"}));
        QCOMPARE(columnTexts(grid(), holdings::kColAccount), accounts);
        QCOMPARE(columnTexts(grid(), holdings::kColPayMonths),
                 (QStringList{QStringLiteral("6・12"), "", "3,9"}));
    }

    // Several files dropped at once: each holding with its own file's account, every one
    // with the pay months kept for its code.
    void severalFilesDroppedGiveEachItsAccount() {
        writeBytes(holdingsPath(), tableWithPayMonthsBytes());
        const QString japan = dataFile(QStringLiteral("assetbalance(JP).csv"));
        const QString fixed = dataFile(QStringLiteral("export.csv"));
        const QString portfolio = dataFile(QStringLiteral("portfolio.csv"));
        writeBytes(japan, japaneseStocksBytes({{"9432", QStringLiteral("架空電信"), "10", "150"}}));
        writeBytes(fixed,
                   brokerExportBytes({{"7203", QStringLiteral("架空自動車"), "1", "2", "3"}}));
        writeBytes(portfolio, portfolioBytes({{"4502", QStringLiteral("架空薬品"), "5", "6"},
                                              {"7203", QStringLiteral("架空自動車"), "7", "8"}}));
        openWindow();
        QVERIFY(dropUrls(form(), {QUrl::fromLocalFile(japan), QUrl::fromLocalFile(fixed),
                                  QUrl::fromLocalFile(portfolio)}));
        QCOMPARE(columnTexts(grid(), holdings::kColCode),
                 (QStringList{"9432", "7203", "4502", "7203"}));
        QCOMPARE(columnTexts(grid(), holdings::kColAccount),
                 (QStringList{QStringLiteral("NISA成長"), "", QStringLiteral("特定"),
                              QStringLiteral("特定")}));
        QCOMPARE(columnTexts(grid(), holdings::kColPayMonths),
                 (QStringList{"3,9", QStringLiteral("6・12"), "", QStringLiteral("6・12")}));
    }

    void aCancelledImportOnlyFitsTheColumns() {
        openWindow();
        fillCodes(grid(), 2);
        // Shows that the refit happens even without an import: the width falls from 300 to 60
        // while the codes stay.
        grid().setColWidths(9, 300);
        NextFileDialog dialog(QString{});
        click("ReadCsvBtn");
        QVERIFY(dialog.shown());
        QCOMPARE(columnTexts(grid(), holdings::kColCode), (QStringList{"C1", "C2"}));
        QCOMPARE(grid().ColWidths(9), 60);
    }

    void anExportWhoseFirstHoldingIsUnreadableLeavesTheTableAsItWas() {
        const QString exportPath = dataFile(QStringLiteral("export.csv"));
        // Has 35 fields, which are numbered 0 to 34. The import asks for field 35 and fails, which
        // gives the index and range in the message below.
        const QString shortLine = exportLine({"1301", "x", "1", "2", "3"}, 35);
        // A good holding follows the short line but is not taken over: the import ends at the
        // first line it cannot read, and here nothing came before it.
        writeBytes(exportPath, QStringLiteral("header\r\n%1\r\n%2\r\n")
                                   .arg(shortLine, exportLine({"7203", "t", "100", "2500", "60"}))
                                   .toUtf8());
        openWindow();
        fillCodes(grid(), 4);
        grid().setColWidths(9, 300);
        // Taken before the import as the reference for the row by row comparison.
        const holdings::HoldingsGrid before = grid();

        NextFileDialog dialog(exportPath);
        NextMessageBox answer(NextMessageBox::pressOk());
        click("ReadCsvBtn");
        QVERIFY(answer.seen().shown);
        QCOMPARE(
            answer.seen().text,
            QStringLiteral("リストのインデックスが範囲を超えています (35).  TStringList 範囲は "
                           "0..34 です."));
        QCOMPARE(answer.seen().detailedText, QStringLiteral("行 2: ") + shortLine);
        QCOMPARE(grid().RowCount(), before.RowCount());
        // Starts at row 0, so the captions are compared too.
        for (int r = 0; r < before.RowCount(); ++r)
            QCOMPARE(rowTexts(grid(), r), rowTexts(before, r));
        QCOMPARE(grid().ColWidths(9), 300);  // an import that changed nothing fits nothing
    }

    // An export that ends in a total line or an empty line still shows every holding
    // above it, beside the message naming the line that ended it.
    void anExportThatEndsInATrailerShowsTheHoldingsBeforeIt() {
        const QString exportPath = dataFile(QStringLiteral("export.csv"));
        writeBytes(exportPath,
                   "\xEF\xBB\xBF" + QStringLiteral("header\r\n%1\r\n%2\r\n合計,9800\r\n\r\n")
                                        .arg(exportLine({"7203", "t", "100", "2500", "60"}),
                                             exportLine({"9432", "n", "1000", "150", "5"}))
                                        .toUtf8());
        openWindow();
        fillCodes(grid(), 4);
        grid().setCells(holdings::kColYield, 2, QStringLiteral("stale"));
        grid().setColWidths(9, 300);

        NextFileDialog dialog(exportPath);
        NextMessageBox answer(NextMessageBox::pressOk());
        click("ReadCsvBtn");
        QVERIFY(answer.seen().shown);
        QCOMPARE(answer.seen().text,
                 QStringLiteral("リストのインデックスが範囲を超えています (4).  TStringList "
                                "範囲は 0..1 です."));
        QCOMPARE(answer.seen().detailedText, QStringLiteral("行 4: 合計,9800"));
        QCOMPARE(grid().RowCount(), 3);
        QCOMPARE(grid().Cells(holdings::kColCode, 0), QStringLiteral("銘柄No"));
        QCOMPARE(rowTexts(grid(), 1),
                 (QStringList{"1", "7203", "t", "100", "2500", "60", "", "", "", "", "", ""}));
        QCOMPARE(rowTexts(grid(), 2),
                 (QStringList{"2", "9432", "n", "1000", "150", "5", "", "", "", "", "", ""}));
        QCOMPARE(rowTexts(grid(), 3), QStringList(12));  // the trailer is not shown
        QCOMPARE(grid().ColWidths(9), 60);
    }

    // A list in which no stock holding is found leaves the table as it was, by the dialog
    // and by a drop, and the box names the file; an export of fixed columns of its header
    // alone gives the captions and no row, which one undo takes back.
    void anImportThatFindsNoHolding_data() {
        QTest::addColumn<QByteArray>("exportBytes");
        QTest::addColumn<bool>("byDrop");
        QTest::addColumn<bool>("fails");
        const auto cp932 = [](const QStringList& lines) {
            return textio::encodeCodePage932(lines.join(QStringLiteral("\r\n")) +
                                             QStringLiteral("\r\n"));
        };
        const QByteArray funds = cp932(
            {QStringLiteral("保有証券一覧"), QString(), QStringLiteral("投資信託（金額/特定預り）"),
             QStringLiteral("ファンド名,保有口数,売却注文中,取得単価,基準価額,取得金額,評価額,"
                            "評価損益,分配金受取方法"),
             QStringLiteral("\"架空ファンド\",200000口,,10000,11000,200000,220000,+2,再投資")});
        const QByteArray opening =
            cp932({QStringLiteral("\"ポートフォリオ一覧\","), QStringLiteral("\"一括表示\",")});
        QTest::newRow("保有証券一覧 of funds, by the dialog") << funds << false << true;
        QTest::newRow("保有証券一覧 of funds, dropped") << funds << true << true;
        QTest::newRow("ポートフォリオ一覧 of its opening lines, dropped")
            << opening << true << true;
        QTest::newRow("export of its header alone, by the dialog")
            << QByteArray("header\r\n") << false << false;
        QTest::newRow("export of its header alone, dropped")
            << QByteArray("header\r\n") << true << false;
    }
    void anImportThatFindsNoHolding() {
        QFETCH(QByteArray, exportBytes);
        QFETCH(bool, byDrop);
        QFETCH(bool, fails);
        const QString exportPath = dataFile(QStringLiteral("SaveFile.csv"));
        writeBytes(exportPath, exportBytes);
        writeBytes(holdingsPath(), startTableBytes());
        openWindow();
        selectCell(*gridView(), 2, 2);  // the keyboard's focus, for the undo
        grid().setColWidths(9, 300);
        const holdings::HoldingsGrid before = grid();

        NextMessageBox answer(NextMessageBox::pressOk());
        if (byDrop) {
            QVERIFY(dropUrls(form(), {QUrl::fromLocalFile(exportPath)}));
        } else {
            NextFileDialog dialog(exportPath);
            click("ReadCsvBtn");
        }
        QCOMPARE(answer.seen().shown, fails);
        if (fails) {
            QCOMPARE(answer.seen().text,
                     errorBoxText(
                         QStringLiteral("「%1」に株式の保有銘柄が見つかりません").arg(exportPath)));
            QCOMPARE(grid().ColWidths(9), 300);  // an import that changed nothing fits nothing
        } else {
            QCOMPARE(grid().RowCount(), 1);
            QCOMPARE(rowTexts(grid(), 0).mid(1, 8),
                     (QStringList{"銘柄No", "銘柄", "保有株数", "取得単価", "予想1株配当",
                                  "予想配当", "利回り", "割合%"}));
            pressKey(Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(grid().RowCount(), before.RowCount());
        for (int r = 0; r < before.RowCount(); ++r)
            QCOMPARE(rowTexts(grid(), r), rowTexts(before, r));
    }

    // A path that looks like markup is shown as it is, not as bold type.
    // Windows takes no "<" or ">" in a file name, so no path there looks like rich text.
#ifndef _WIN32
    void messagesShowPathsAsPlainText() {
        const QString exportPath = dataFile(QStringLiteral("a<b>c.csv"));
        writeBytes(exportPath, "header\r\n");
        openWindow();
        // Gone by the time the import opens it.
        NextFileDialog dialog(exportPath, [&] { QFile::remove(exportPath); });
        NextMessageBox answer(NextMessageBox::pressOk());
        click("ReadCsvBtn");
        QVERIFY(answer.seen().shown);
        const QString expected =
            errorBoxText(textio::cannotOpenError(exportPath, ENOENT).message());
        QVERIFY(Qt::mightBeRichText(expected));
        QCOMPARE(answer.seen().text, expected);
        QCOMPARE(answer.seen().textFormat, Qt::PlainText);
    }
#endif

    void aFolderNamedLikeTheHoldingsFileIsNoHoldingsFile() {
        QVERIFY(QDir(dataDir()).mkdir(QStringLiteral("Kabuledger.csv")));
        NextMessageBox answer(NextMessageBox::pressOk());
        openWindow();
        QVERIFY(!answer.seen().shown);
        QCOMPARE(grid().RowCount(), 5);
        QCOMPARE(rowTexts(grid(), 0),
                 (QStringList{"", "銘柄No", "銘柄", "保有株数", "取得単価", "予想1株配当",
                              "予想配当", "利回り", "割合%", "", "", ""}));
    }

    // After the same import of the same export into the same holdings file, the window
    // and kabuledger-cli import --partial save the same bytes, the accounts and the pay
    // months among them.
    void theCommandLineImportSavesWhatTheWindowSaves_data() {
        QTest::addColumn<QByteArray>("holdingsFile");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QByteArray>("exportBytes");
        // Each ends in a line that ends the import, after the holdings above it.
        const QByteArray fixedColumns =
            "\xEF\xBB\xBF" + QStringLiteral("header\r\n%1\r\n合計\r\n")
                                 .arg(exportLine({"7203", "t", "100", "\"2,500\"", "60"}))
                                 .toUtf8();
        const QByteArray list =
            holdingsListBytes({{"7203", QStringLiteral("架空自動車"), "200", "2500"}},
                              {QStringLiteral("\"9432\",\"架空電信\",1000,,150,1,1,1,+0"),
                               QStringLiteral("\"130A\",\"架空新興\",1")});
        QTest::newRow("none") << QByteArray() << false << fixedColumns;
        QTest::newRow("saved by the program")
            << QByteArray(
                   "\xEF\xBB\xBF,銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,"
                   "利回り,割合%,\r\n1,1301,x,1,2,3,,,,\r\n")
            << false << fixedColumns;
        QTest::newRow("header edited by hand")
            << QByteArray("\xEF\xBB\xBF#,a,b,c,d,e,f,g,h,\"my notes\"\r\n1,2,3\r\n4\r\n") << false
            << fixedColumns;
        QTest::newRow("malformed UTF-8")
            << QByteArray("\xEF\xBB\xBF#,a\r\n\xFF,memo\r\n") << true << fixedColumns;
        QTest::newRow("pay months, an export of fixed columns")
            << tableWithPayMonthsBytes() << false << fixedColumns;
        QTest::newRow("pay months, 保有証券一覧") << tableWithPayMonthsBytes() << false << list;
        QTest::newRow("none, 保有証券一覧") << QByteArray() << false << list;
    }

    void theCommandLineImportSavesWhatTheWindowSaves() {
        QFETCH(QByteArray, holdingsFile);
        QFETCH(bool, unreadable);
        QFETCH(QByteArray, exportBytes);
        const QString exportPath = dataFile(QStringLiteral("export.csv"));
        writeBytes(exportPath, exportBytes);
        QTemporaryDir cliDir;
        const QString cliHoldings = cliDir.filePath(QStringLiteral("Kabuledger.csv"));
        if (!holdingsFile.isNull()) {
            writeBytes(holdingsPath(), holdingsFile);
            writeBytes(cliHoldings, holdingsFile);
        }

        {
            NextMessageBox loadError(NextMessageBox::pressOk());
            openWindow();
            QCOMPARE(loadError.seen().shown, unreadable);
        }
        NextFileDialog dialog(exportPath);
        NextMessageBox importError(NextMessageBox::pressOk());
        click("ReadCsvBtn");
        QVERIFY(importError.seen().shown);
        click("SaveBtn");

        QProcess cli;
        cli.start(QStringLiteral(KABULEDGER_CLI_PATH),
                  {QStringLiteral("import"), exportPath, QStringLiteral("--partial"),
                   QStringLiteral("--file"), cliHoldings, QStringLiteral("--ini"),
                   cliDir.filePath(QStringLiteral("none.ini"))});
        QVERIFY(cli.waitForFinished(-1));
        QCOMPARE(cli.exitCode(), 0);
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QVERIFY2(err.endsWith(importError.seen().text + QStringLiteral("\n") +
                              importError.seen().detailedText + QStringLiteral("\n")),
                 qPrintable(err));
        QCOMPARE(readBytes(cliHoldings), readBytes(holdingsPath()));
    }
};

// Supplies main with an application object, which the widgets in these tests need.
QTEST_MAIN(HoldingsFilesTest)
#include "holdings_files_test.moc"
