// The broker's downloads in sections, 保有証券一覧 and ポートフォリオ一覧, imported into the
// grid: the holdings taken by their captions, the dividends kept from the table they
// replace, and the lines that end an import.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <vector>

#include "download_files.h"
#include "encoder_walk.h"
#include "imports/broker_exports.h"
#include "imports/broker_import.h"
#include "imports/export_layout.h"
#include "imports/section_walker.h"
#include "imports/sectioned_export.h"
#include "imports/walked_holdings.h"
#include "tests/holdings/grid_test_util.h"
#include "textio/code_page_932.h"

namespace imports {
namespace {

using namespace holdings;

using test::dataRows;
using test::holding;
using test::walkOf;

using SectionedImport = test::DownloadFiles;

// The tests count on these positions: code 0, name 1, shares 2, acquisition price 4. The pending
// sales at 3 are left empty in the holding lines, so a line needs at least five fields before its
// price can be read.
const QString kListStockHeader = QStringLiteral(
    "銘柄コード,銘柄名称,保有株数,売却注文中,取得単価,現在値,取得金額,評価額,評価損益");
// It has no caption for a code and begins with the fund's name instead, and it has one column
// after 評価損益 that the stock header lacks.
const QString kListFundHeader = QStringLiteral(
    "ファンド名,保有口数,売却注文中,取得単価,基準価額,取得金額,評価額,評価損益,分配金受取方法");
// Each caption is quoted and the line ends in a comma, so a split at the commas gives one more,
// empty field after the last caption. Code and name share the first caption, which puts the
// quantity at 2 and the acquisition price at 3.
const QString kPortfolioStockHeader = QStringLiteral(
    "\"銘柄（コード）\",\"買付日\",\"数量\",\"取得単価\",\"現在値\",\"前日比\",\"前日比（％）\","
    "\"損益\",\"損益（％）\",\"評価額\",");
// The older form, with 参考単価 after 数量.
const QString kPortfolioOlderStockHeader = QStringLiteral(
    "銘柄（コード）,買付日,数量,参考単価,取得単価,現在値,前日比,前日比（％）,損益,損益（％）,"
    "評価額");

// A 保有証券一覧 account: its totals block, its title and header, the holding lines.
QStringList listAccount(const QString& section, const QString& header, const QStringList& lines) {
    return QStringList{section + QStringLiteral("合計"),
                       QStringLiteral("評価額合計,評価損益合計"),
                       QStringLiteral("153150,+23150"),
                       QString(),
                       section,
                       header} +
           lines + QStringList{QString()};
}

// Title, header and holdings of one section, then its three totals lines. Unlike in listAccount
// the totals come after the holdings, and no empty line parts the two, so a reader has to see the
// end of the holdings from the totals line itself.
QStringList portfolioSection(const QString& title, const QString& header,
                             const QStringList& lines) {
    // The totals line repeats the title with ASCII brackets: 株式（現物/特定預り） is followed later by
    // 株式(現物/特定預り)合計. It is therefore not simply the title with a suffix, and it must not be taken
    // for a holding or for a new stock section.
    QString totals = title;
    totals.replace(u'（', u'(').replace(u'）', u')');
    return QStringList{u'"' + title + QStringLiteral("\","), header} + lines +
           QStringList{u'"' + totals + QStringLiteral("合計\","),
                       QStringLiteral("\"評価額\",\"含み損益\",\"含み損益（％）\",\"前日比\","
                                      "\"前日比（％）\","),
                       QStringLiteral("\"5,060,000\",\"＋60,000\",\"＋1.20\",\"＋11,000\","
                                      "\"＋0.22\",")};
}

QStringList portfolioOpening(const QString& display) {
    return {QStringLiteral("\"ポートフォリオ一覧\","), u'"' + display + QStringLiteral("\","),
            QStringLiteral("\"PTS株価非表示\","),      QStringLiteral("\"総件数：6件\","),
            QStringLiteral("\"選択範囲：1-6件\","),    QStringLiteral("\"ページ：1\",")};
}

// The download as the broker writes it: code page 932, CR LF.
QByteArray download(const QStringList& lines) {
    // The join puts breaks between the lines only, so the one added here ends the last line too.
    // An empty string in the list becomes an empty line of the download.
    return textio::encodeCodePage932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// A 保有証券一覧 of three stock accounts and a fund account, then a note.
QStringList sampleHoldingsList() {
    // The two empty lines at the top make the layout depend on the first line that is not blank.
    // The fields carry blanks inside their quotes and thousands separators: \" 7203 \" and
    // \"1,000\" have to arrive in the grid as 7203 and 1000. One title has brackets within
    // brackets, from which the account NISA成長 is expected.
    return QStringList{QString(), QString(), QStringLiteral("保有証券一覧"), QString()} +
           listAccount(QStringLiteral("株式（特定預り）"), kListStockHeader,
                       {QStringLiteral("\"130A\",\"架空新興\",300,,100,110.5,30000,33150,+3150 "),
                        QStringLiteral("\" 7203 \",\"架空自動車 \",\"1,000\",,\"2,500.5\",2600,"
                                       "2500500,2600000,+99500")}) +
           listAccount(
               QStringLiteral("株式（NISA預り（成長投資枠））"), kListStockHeader,
               {QStringLiteral("\"9432\",\"架空電信\",1000,,150,160,150000,160000,+10000")}) +
           listAccount(QStringLiteral("投資信託（金額/特定預り）"), kListFundHeader,
                       {QStringLiteral("\"架空ファンド\",200000口,,10000,11000,200000,220000,"
                                       "+20000,再投資")}) +
           listAccount(QStringLiteral("株式（一般預り）"), kListStockHeader,
                       {QStringLiteral("\"2914\",\"架空食品\",200,,3210,3300,1,1,+1")}) +
           // After a holding block's empty line, a note is no holding.
           QStringList{QStringLiteral("※評価額は前営業日の終値です"), QString()};
}

// A ポートフォリオ一覧 in 個別表示 after the opening lines with an account name: two stock
// sections, the second of the older header, and a fund section between them.
QStringList samplePortfolio() {
    // Lines with a name and a time stand between the opening and the first section and must be
    // passed over. The field of 285A parts code and name by an ideographic space while the name
    // holds an ASCII one, so only the first blank may split it. In the older section 1300 is the
    // reference price and 1,250 the acquisition price; 1250 is expected, which a reader with the
    // newer header's fixed positions would miss.
    return portfolioOpening(QStringLiteral("個別表示")) +
           QStringList{QStringLiteral("\"架空 太郎 様\","),
                       QStringLiteral("\"2026/09/25 15:00現在\",")} +
           portfolioSection(
               QStringLiteral("株式（現物/特定預り）"), kPortfolioStockHeader,
               {QStringLiteral("\"4502 架空薬品\",\"2024/01/05\",\"1,000\",\"4,500\",\"4,600\","
                               "\"＋10\",\"＋0.22\",\"＋100,000\",\"＋2.22\",\"4,600,000\","),
                QStringLiteral("\"4502 架空薬品\",\"2025/02/05\",\"100\",\"5,000\",\"4,600\","
                               "\"＋10\",\"＋0.22\",\"－40,000\",\"－8.00\",\"460,000\","),
                QStringLiteral(
                    "\"285A\u3000架空 半導体\",\"2025/03/01\",\"200\",\"1,500\","
                    "\"1,600\",\"－5\",\"－0.31\",\"＋20,000\",\"＋6.67\",\"320,000\",")}) +
           portfolioSection(QStringLiteral("投資信託（金額/特定預り）"),
                            QStringLiteral("\"ファンド名\",\"買付日\",\"数量\",\"取得単価\","
                                           "\"現在値\",\"前日比\",\"前日比（％）\",\"損益\","
                                           "\"損益（％）\",\"評価額\","),
                            {QStringLiteral("\"架空インデックス\",\"----/--/--\",\"100,000\","
                                            "\"10,000\",\"12,000\",\"＋1\",\"＋0.01\","
                                            "\"＋20,000\",\"＋20.0\",\"120,000\",")}) +
           portfolioSection(QStringLiteral("株式（現物/NISA預り（成長投資枠））"),
                            kPortfolioOlderStockHeader,
                            {QStringLiteral("8306 架空銀行,----/--/--,\"2,000\",1300,\"1,250\","
                                            "1400,＋2,＋0.14,＋300000,＋12.0,2800000")}) +
           QStringList{QStringLiteral("\"総合計\","),
                       QStringLiteral("\"評価額\",\"含み損益\",\"含み損益（％）\",\"前日比\","
                                      "\"前日比（％）\","),
                       QStringLiteral("\"5,180,000\",\"＋80,000\",\"＋1.57\",\"＋11,001\","
                                      "\"＋0.21\",")};
}

// Tests the two steps apart: layoutOfFirstLine judges one line, and isBlankLine says which lines
// are passed over before it.
TEST(ExportLayout, IsTheFirstLineThatIsNotBlank) {
    // The first field has to equal the caption as a whole, after quotes and blanks around it are
    // gone. A longer word such as 保有証券一覧表, or the caption in the second field, gives Positional,
    // and so does an empty line.
    const struct {
        const char* line;
        ExportLayout layout;
    } cases[] = {
        {"保有証券一覧", ExportLayout::HoldingsList},
        {"保有証券一覧,", ExportLayout::HoldingsList},
        {" 保有証券一覧 ", ExportLayout::HoldingsList},
        {"\"ポートフォリオ一覧\",", ExportLayout::Portfolio},
        {"ポートフォリオ一覧,\"一括表示\"", ExportLayout::Portfolio},
        {"項目0,項目1,項目2", ExportLayout::Positional},
        {"保有証券一覧表", ExportLayout::Positional},
        {"x,保有証券一覧", ExportLayout::Positional},
        {"", ExportLayout::Positional},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layoutOfFirstLine(QString::fromUtf8(c.line)), c.layout) << c.line;

    // A line is blank when each of its fields is, also when the blank is quoted, a tab or
    // ideographic.
    for (const char* blank : {"", "  ", ",,", "\" \",\u3000", "\t"})
        EXPECT_TRUE(isBlankLine(QString::fromUtf8(blank))) << '"' << blank << '"';
    // The last one is a quoted field with a doubled quote inside, which stands for one quote
    // character, so the field is not empty.
    for (const char* filled : {"a", ",,x", "\"\"\"\""})
        EXPECT_FALSE(isBlankLine(QString::fromUtf8(filled))) << filled;
}

// Each case goes the whole way from a file on disk through importBrokerExport to the rows of the
// grid. Rows are numbered on across sections, so the stock account after the fund account
// continues with 4.
TEST_F(SectionedImport, ReadsEachLayoutsStockSectionsInFileOrder) {
    // A section's own column order: the captions decide, not the positions.
    const QString reordered = QStringLiteral("保有株数,取得単価,銘柄名称,銘柄コード");

    const struct {
        const char* what;
        QStringList lines;
        std::vector<GridRow> rows;
    } cases[] = {
        {"保有証券一覧 with two stock accounts and a fund",
         sampleHoldingsList(),
         {holding(1, "130A", "架空新興", "300", "100", "", "特定"),
          holding(2, "7203", "架空自動車", "1000", "2500.5", "", "特定"),
          holding(3, "9432", "架空電信", "1000", "150", "", "NISA成長"),
          holding(4, "2914", "架空食品", "200", "3210", "", "一般")}},
        {"保有証券一覧 with captions in another order",
         QStringList{QStringLiteral("保有証券一覧"), QString()} +
             listAccount(QStringLiteral("株式（一般預り）"), reordered,
                         {QStringLiteral("200,\"3,210\",架空食品,2914")}),
         {holding(1, "2914", "架空食品", "200", "3210", "", "一般")}},
        {"ポートフォリオ一覧, 個別表示: code and name in one field, two purchases of one code",
         samplePortfolio(),
         {holding(1, "4502", "架空薬品", "1000", "4500", "", "特定"),
          holding(2, "4502", "架空薬品", "100", "5000", "", "特定"),
          holding(3, "285A", "架空 半導体", "200", "1500", "", "特定"),
          holding(4, "8306", "架空銀行", "2000", "1250", "", "NISA成長")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The grid starts with more rows than any case gives, so the import has to shrink the
        // table and not merely overwrite its top.
        HoldingsGrid grid = holdings::test::gridWithRows(6);
        const BrokerImportResult result =
            importBrokerExport(grid, writeFile(download(c.lines)), BrokerColumns{});
        // The streamed text is evaluated only when the expectation fails, which is when unreadLine
        // holds a value. The dereference may therefore stand here but not outside the macro.
        EXPECT_FALSE(result.unreadLine.has_value()) << result.unreadLine->message().toStdString()
                                                    << result.unreadLine->detail().toStdString();
        // Row 0 holds the captions and the holdings begin at row 1, so the import must leave a
        // caption row in place.
        EXPECT_EQ(grid.Cells(kColCode, 0), QStringLiteral("銘柄No"));
        EXPECT_EQ(dataRows(grid), c.rows);
    }
}

// A section whose header holds every stock caption is a stock section, whatever its
// title; a header that begins with the code's caption but lacks another stops the import
// at that line; a fund section never is one, however its header reads.
TEST_F(SectionedImport, AStockSectionIsKnownByItsHeader) {
    const QString stockLine = QStringLiteral("\"7203\",\"架空自動車\",100,,2500,2600,1,1,+1");
    // It has the shape of a stock line, so it would turn up as a holding with code 9999 if its
    // fund section were read. Its absence from the expected rows shows that the section was
    // skipped.
    const QString fundLike = QStringLiteral("\"9999\",\"架空ファンド\",1,,1,1,1,1,+0");
    // A plain stock account placed beside the section under test. After a fund section it shows
    // that reading goes on, and it gives the import a holding, without which the file would be
    // refused. Before a bad header it is the holding that must be kept.
    const QStringList known =
        listAccount(QStringLiteral("株式（一般預り）"), kListStockHeader,
                    {QStringLiteral("\"2914\",\"架空食品\",200,,3210,1,1,1,+1")});
    // Both headers begin with the code's caption, which is enough to mark them as a stock header.
    // The missing caption is then an error instead of a reason to pass the section over.
    const QString noShares = QStringLiteral("銘柄コード,銘柄名称,売却注文中,取得単価");
    const QString noQuantity = QStringLiteral("\"銘柄（コード）\",\"買付日\",\"取得単価\",");
    const QStringList listStart = {QStringLiteral("保有証券一覧"), QString()};
    // An empty message and detail mean that the file is read to its end. The short account in a
    // row comes from the brackets of the title, such as 特定 from 国内株式（特定預り）, and a title without
    // brackets is taken as it is, here 株式.
    const struct {
        const char* what;
        QStringList lines;
        std::vector<GridRow> rows;
        QString message;  // of the line that stops the import, when one does
        QString detail;
    } cases[] = {
        {"保有証券一覧, a title it does not know",
         listStart +
             listAccount(QStringLiteral("国内株式（特定預り）"), kListStockHeader, {stockLine}),
         {holding(1, "7203", "架空自動車", "100", "2500", "", "特定")},
         {},
         {}},
        {"保有証券一覧, a title without brackets and captions in another order",
         listStart + listAccount(QStringLiteral("株式"),
                                 QStringLiteral("保有株数,取得単価,銘柄名称,銘柄コード"),
                                 {QStringLiteral("100,\"2,500\",架空自動車,7203")}),
         {holding(1, "7203", "架空自動車", "100", "2500", "", "株式")},
         {},
         {}},
        {"ポートフォリオ一覧, a title it does not know",
         portfolioOpening(QStringLiteral("一括表示")) +
             portfolioSection(
                 QStringLiteral("国内株式（現物/特定預り）"), kPortfolioStockHeader,
                 {QStringLiteral("\"4502 架空薬品\",\"----/--/--\",\"1,000\",\"4,500\",")}),
         {holding(1, "4502", "架空薬品", "1000", "4500", "", "特定")},
         {},
         {}},
        {"a fund section's title, a stock header",
         listStart +
             listAccount(QStringLiteral("投資信託（金額/特定預り）"), kListStockHeader,
                         {fundLike}) +
             known,
         {holding(1, "2914", "架空食品", "200", "3210", "", "一般")},
         {},
         {}},
        {"a fund header that holds the stock captions too",
         listStart +
             listAccount(QStringLiteral("その他（特定預り）"),
                         QStringLiteral("ファンド名,") + kListStockHeader,
                         {QStringLiteral("架空ファンド,") + fundLike}) +
             known,
         {holding(1, "2914", "架空食品", "200", "3210", "", "一般")},
         {},
         {}},
        {"保有証券一覧, a header that begins with the code's caption and lacks the shares'",
         listStart + known +
             listAccount(QStringLiteral("国内株式（特定預り）"), noShares, {stockLine}),
         {holding(1, "2914", "架空食品", "200", "3210", "", "一般")},
         QStringLiteral("株式の見出しに「保有株数」の列がありません"),
         QStringLiteral("行 16: ") + noShares},
        {"ポートフォリオ一覧, a header that begins with the code's caption and lacks the "
         "quantity's",
         portfolioOpening(QStringLiteral("一括表示")) +
             QStringList{QStringLiteral("\"国内株式\","), noQuantity},
         {},
         QStringLiteral("株式の見出しに「数量」の列がありません"),
         QStringLiteral("行 8: ") + noQuantity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeFile(download(c.lines));
        HoldingsGrid grid = holdings::test::gridWithRows(3);
        // A line that stops the import shows in one of two ways: in unreadLine of the result when
        // holdings came before it, or as a thrown BrokerLineError when none did. Both branches
        // check the same message and detail.
        try {
            const BrokerImportResult result = importBrokerExport(grid, path, BrokerColumns{});
            EXPECT_EQ(dataRows(grid), c.rows);
            EXPECT_EQ(result.unreadLine ? result.unreadLine->message() : QString(), c.message);
            EXPECT_EQ(result.unreadLine ? result.unreadLine->detail() : QString(), c.detail);
        } catch (const BrokerLineError& error) {
            // A throw discards what was read, so it is right only for a case that expects no rows.
            EXPECT_TRUE(c.rows.empty()) << "holdings before the line are kept";
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.detail(), c.detail);
        }
        // Read as bytes, the download gives the same.
        const textio::FileBytes file(path);
        const ExportLayout layout = readExportLayout(file);
        // walkOf appends message, detail and count of holdings to the lines it returns, so one
        // comparison covers the holdings and the failure. A BrokerLineError from the writer passes
        // through EXPECT_TRUE and is caught in walkOf.
        const QStringList bytes = walkOf([&](Utf8HoldingsEncoder& encoder) {
            EXPECT_TRUE(writeSectionedHoldingsUtf8(file, layout, KeptCells(), encoder));
        });
        // The text way gives each holding as a GridRow, which is put through the same encoder. Any
        // difference between the two lists then comes from the reading and not from how a row is
        // written.
        const QStringList text = walkOf([&](Utf8HoldingsEncoder& encoder) {
            forEachSectionedHolding(file, layout, KeptCells(), [&](GridRow& row, QStringView) {
                Utf8Cells cells;
                cells.assign(row);
                encoder.appendRow(cells);
            });
        });
        EXPECT_EQ(bytes, text);
    }
}

// Each holding's account is the title of its section, also where the title is known only
// as the line before a header of every stock caption; a header without a title before it
// gives none.
TEST_F(SectionedImport, EachHoldingComesWithTheTitleOfItsSection) {
    // The accounts are whole titles here, 株式（特定預り） and not the 特定 that the grid shows. In the last
    // case an empty line stands right before the header, so the totals further up must not be
    // taken for a title, and the account is empty.
    const struct {
        const char* what;
        QStringList lines;
        QStringList accounts;
    } cases[] = {
        {"保有証券一覧",
         sampleHoldingsList(),
         {QStringLiteral("株式（特定預り）"), QStringLiteral("株式（特定預り）"),
          QStringLiteral("株式（NISA預り（成長投資枠））"), QStringLiteral("株式（一般預り）")}},
        {"ポートフォリオ一覧",
         samplePortfolio(),
         {QStringLiteral("株式（現物/特定預り）"), QStringLiteral("株式（現物/特定預り）"),
          QStringLiteral("株式（現物/特定預り）"),
          QStringLiteral("株式（現物/NISA預り（成長投資枠））")}},
        {"a title the program does not know",
         QStringList{QStringLiteral("保有証券一覧"), QString()} +
             listAccount(QStringLiteral("株式"), kListStockHeader,
                         {QStringLiteral("\"7203\",\"架空自動車\",100,,2500,2600,1,1,+1")}),
         {QStringLiteral("株式")}},
        {"no title right before the header",
         {QStringLiteral("保有証券一覧"), QStringLiteral("評価額合計,評価損益合計"),
          QStringLiteral("1,+1"), QString(), kListStockHeader,
          QStringLiteral("\"7203\",\"架空自動車\",100,,2500,2600,1,1,+1")},
         {QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const textio::FileBytes file(writeFile(download(c.lines)));
        // The walker is made from the captions of the layout that the file itself shows, and a new
        // one is made for each file, so no title is carried over from the case before.
        sections::SectionWalker walker(sections::captionsOf(readExportLayout(file)));
        QStringList accounts;
        // The view owns no text, so the title is copied within the callback. One entry is added
        // per holding, which makes the comparison check their number and order as well.
        forEachWalkedHolding(file, walker, KeptCells(), [&](GridRow&, QStringView account) {
            accounts << account.toString();
        });
        EXPECT_EQ(accounts, c.accounts);
    }
}

// The dividends a user typed stay with their codes; a code the table did not hold gets
// none, and every column after the dividend starts empty again.
TEST_F(SectionedImport, KeepsTheDividendsOfTheTableItReplaces) {
    HoldingsGrid grid;
    // Row 0 is the captions, so a count of 5 leaves rows 1 to 4 as the table. Row 5, filled below,
    // lies beyond the count.
    grid.setRowCount(5);
    // Each row tests one rule for the dividend in the sixth column. The code \" 7203 \" matches
    // without its blanks, and of the two rows for 7203 the first wins, giving 60 and not 99. The
    // row of 9999 goes with the sold holding. The 7 of the row without a code must not pass to a
    // holding that has no code either.
    const QStringList before[] = {
        {"1", " 7203 ", "old name", "5", "6", "60", "300", "1.2", "40", "memo", "", ""},
        {"2", "9999", "sold", "1", "1", "9", "9", "9", "9", "", "", ""},
        {"3", "7203", "again", "1", "1", "99", "", "", "", "", "", ""},
        {"4", "", "no code", "1", "1", "7", "", "", "", "", "", ""},
    };
    for (int r = 0; r < 4; ++r)
        for (GridColumn col : kGridColumns)
            grid.setCells(col, r + 1, before[r][col]);
    // A hidden row is no part of the table.
    grid.setCells(kColCode, 5, QStringLiteral("9432"));
    // The download below holds 9432, so this 5 would appear in its row if the rows beyond the
    // count were read.
    grid.setCells(kColDividendPerShare, 5, QStringLiteral("5"));

    // The third line has an empty code but a name and numbers. It is still a holding and takes row
    // 3, without a dividend.
    const QStringList lines =
        QStringList{QStringLiteral("保有証券一覧"), QString()} +
        listAccount(QStringLiteral("株式（特定預り）"), kListStockHeader,
                    {QStringLiteral("\"7203\",\"架空自動車\",100,,2500,2600,1,1,+1"),
                     QStringLiteral("\"9432\",\"架空電信\",1000,,150,160,1,1,+1"),
                     QStringLiteral("\"\",\"コードなし\",1,,1,1,1,1,+0")});
    importBrokerExport(grid, writeFile(download(lines)), BrokerColumns{});
    EXPECT_EQ(dataRows(grid),
              (std::vector<GridRow>{holding(1, "7203", "架空自動車", "100", "2500", "60", "特定"),
                                    holding(2, "9432", "架空電信", "1000", "150", "", "特定"),
                                    holding(3, "", "コードなし", "1", "1", "", "特定")}));
}

// A list in which no stock holding is found is no list to take: the import fails with a
// message that names the file, and the table stays as it was.
TEST_F(SectionedImport, ARecognisedFileWithoutStocksFailsAndChangesNothing) {
    // Four ways to hold no stock: a title alone, a fund section alone, a stock-like section whose
    // header begins with コード and not with 銘柄コード, and a stock section whose totals follow its
    // header at once. The third is passed over without an error, since its first caption does not
    // mark it as a stock header.
    const QStringList files[] = {
        {QStringLiteral("保有証券一覧")},
        QStringList{QStringLiteral("保有証券一覧"), QString()} +
            listAccount(QStringLiteral("投資信託（金額/特定預り）"), kListFundHeader,
                        {QStringLiteral("\"架空ファンド\",1口,,1,1,1,1,+0,再投資")}),
        // A stock section known neither by its title nor by its header: neither is one of
        // the broker's.
        QStringList{QStringLiteral("保有証券一覧"), QString()} +
            listAccount(QStringLiteral("国内株式［特定預り］"),
                        QStringLiteral("コード,銘柄名称,保有株数,売却注文中,取得単価"),
                        {QStringLiteral("\"7203\",\"架空自動車\",100,,2500,2600,1,1,+1")}),
        portfolioOpening(QStringLiteral("一括表示")) +
            portfolioSection(QStringLiteral("株式（現物/特定預り）"), kPortfolioStockHeader, {}),
    };
    for (const QStringList& lines : files) {
        SCOPED_TRACE(lines.join(u'|').toStdString());
        HoldingsGrid grid = holdings::test::gridWithRows(3);
        // A copy taken before the import, so that row count, captions and data can be compared
        // after it has failed.
        const HoldingsGrid before = grid;
        const QString path = writeFile(download(lines));
        try {
            importBrokerExport(grid, path, BrokerColumns{});
            // Reached only when the import returns instead of throwing. The comparisons after the
            // try still run and show what became of the table.
            ADD_FAILURE() << "imported";
        } catch (const textio::UserError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("「%1」に株式の保有銘柄が見つかりません").arg(path));
            EXPECT_EQ(error.detail(), QString());
        }
        EXPECT_EQ(grid.RowCount(), before.RowCount());
        EXPECT_EQ(grid.rowTexts(0), before.rowTexts(0));
        EXPECT_EQ(dataRows(grid), dataRows(before));
    }
}

// A line that cannot be taken fails the import when no holding came before it, and
// otherwise ends it there, the holdings above it kept, exactly as a download of those
// lines alone would give them.
TEST_F(SectionedImport, ALineThatCannotBeTakenEndsTheImport) {
    const QString good = QStringLiteral("\"7203\",\"架空自動車\",100,,2500,2600,1,1,+1");
    // The comma at the end opens a fourth, empty field, so the fields are 0 to 3. The price is at
    // 4 in kListStockHeader, which gives the numbers in the message: index 4, range 0..3.
    const QString shortLine = QStringLiteral("\"9432\",\"架空電信\",1000,");
    const QString noShares = QStringLiteral("銘柄コード,銘柄名称,売却注文中,取得単価");
    const QStringList first =
        QStringList{QStringLiteral("保有証券一覧"), QString()} +
        listAccount(QStringLiteral("株式（特定預り）"), kListStockHeader, {good});
    const QString shortMessage = QStringLiteral(
        "リストのインデックスが範囲を超えています (4).  TStringList 範囲は 0..3 です");
    const QString captionMessage = QStringLiteral("株式の見出しに「保有株数」の列がありません");

    // Each file is cut at the line that cannot be taken, so that the lines before it can also be
    // imported alone. A good line stands after the bad one in each case; if the reader went on
    // past the failure, it could add a holding.
    const struct {
        const char* what;
        QStringList keptLines;  // the lines before the one that cannot be taken
        QStringList rest;       // that line and what follows
        QString message;
        QString detail;
    } cases[] = {
        {"a short line in the second section",
         first + QStringList{QStringLiteral("株式（一般預り）"), kListStockHeader},
         {shortLine, good, QString()},
         shortMessage,
         QStringLiteral("行 13: ") + shortLine},
        {"a header without a caption in the second section",
         first + QStringList{QStringLiteral("株式（一般預り）")},
         {noShares, good},
         captionMessage,
         QStringLiteral("行 12: ") + noShares},
        {"a short first holding",
         {QStringLiteral("保有証券一覧"), QStringLiteral("株式（特定預り）"), kListStockHeader},
         {shortLine, good},
         shortMessage,
         QStringLiteral("行 4: ") + shortLine},
        {"a first header without a caption",
         portfolioOpening(QStringLiteral("一括表示")) +
             QStringList{QStringLiteral("\"株式（現物/特定預り）\",")},
         {QStringLiteral("\"銘柄\",\"数量\",\"取得単価\","), good},
         QStringLiteral("株式の見出しに「銘柄（コード）」の列がありません"),
         QStringLiteral("行 8: \"銘柄\",\"数量\",\"取得単価\",")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HoldingsGrid expected = holdings::test::gridWithRows(4);
        // Lines without a holding are no list of their own.
        const QString keptPath = writeFile(download(c.keptLines));
        // It stays 0 when the import of the kept lines throws because they hold no stock. The
        // number then decides which outcome the whole file must have: a throw for 0, a result
        // otherwise.
        qsizetype holdingsBefore = 0;
        try {
            holdingsBefore = importBrokerExport(expected, keptPath, BrokerColumns{}).holdings;
        } catch (const textio::UserError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("「%1」に株式の保有銘柄が見つかりません").arg(keptPath));
        }

        HoldingsGrid grid = holdings::test::gridWithRows(4);
        const HoldingsGrid before = grid;
        // Optional, since the result is assigned within the try and checked after it. Behind the
        // catch it is set, because the catch ends the round with continue.
        std::optional<BrokerImportResult> result;
        try {
            result = importBrokerExport(grid, writeFile(download(c.keptLines + c.rest)),
                                        BrokerColumns{});
        } catch (const BrokerLineError& error) {
            // The throwing outcome. The table must be as it was before, both captions and data, so
            // the failure has to be known before the grid is changed.
            EXPECT_EQ(holdingsBefore, 0) << "holdings before the line are kept";
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.detail(), c.detail);
            EXPECT_EQ(dataRows(grid), dataRows(before));
            EXPECT_EQ(grid.rowTexts(0), before.rowTexts(0));
            continue;
        }
        // A return without any holding before the bad line would be wrong, and the checks below
        // would compare against a grid that was never filled. ASSERT ends the test here.
        ASSERT_GT(holdingsBefore, 0) << "the import went on without the holdings before it";
        // The bad line and what follows it add nothing to the count. In the first case the whole
        // file gives 1, though a good line stands after the short one.
        EXPECT_EQ(result->holdings, holdingsBefore);
        EXPECT_EQ(dataRows(grid), dataRows(expected));
        // An ASSERT, because the next two lines dereference the optional.
        ASSERT_TRUE(result->unreadLine.has_value());
        EXPECT_EQ(result->unreadLine->message(), c.message);
        EXPECT_EQ(result->unreadLine->detail(), c.detail);
    }
}

// Shares and prices lose their thousands separators first and their surrounding blanks
// after, so a blank beside a comma is gone too, in UTF-8 read as text and in code page 932
// read as bytes.
TEST_F(SectionedImport, BlanksBesideCommasOfSharesAndPricesAreDropped) {
    // The order shows in \"4,500 ,\": without commas it is 4500 and a blank, which trimming then
    // removes. Trimmed first, the field would end in a comma and the blank would remain. Blanks
    // between digits are not touched, so \"1 , 0\" keeps both of its blanks and gives 1, two
    // blanks, 0.
    const struct {
        const char* field;
        const char* number;
    } cases[] = {
        {"\"4,500 ,\"", "4500"},          {"\"1,000 ,\"", "1000"}, {"\" ,1,000\"", "1000"},
        {"\", 2,680.50 , \"", "2680.50"}, {"\"　,7　,\"", "7"},    {"\"1 , 0\"", "1  0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const QString field = QString::fromUtf8(c.field);
        // arg replaces both places of %1, so the same field is tested as shares at position 2 and
        // as price at position 4. The field is quoted, which keeps its commas from splitting the
        // line.
        const QStringList lines = {QStringLiteral("保有証券一覧"),
                                   QStringLiteral("株式（特定預り）"), kListStockHeader,
                                   QStringLiteral("7203,架空自動車,%1,,%1").arg(field)};
        const GridRow expected = holding(1, "7203", "架空自動車", c.number, c.number, "", "特定");
        // No break follows the last line here, so the holding ends with the file, while the code
        // page 932 download below ends with CR LF.
        const QString utf8 = writeFile(lines.join(QStringLiteral("\r\n")).toUtf8());
        HoldingsGrid grid;
        importBrokerExport(grid, utf8, BrokerColumns{});
        EXPECT_EQ(grid.rowTexts(1), expected) << "UTF-8, as text";

        const QStringList bytes = walkOf([&](Utf8HoldingsEncoder& encoder) {
            EXPECT_TRUE(writeSectionedHoldingsUtf8(textio::FileBytes(writeFile(download(lines))),
                                                   ExportLayout::HoldingsList, KeptCells(),
                                                   encoder));
        });
        // The expected row goes through the same encoder, which turns it into the form that walkOf
        // returns for the bytes.
        const QStringList expectedLine = walkOf([&](Utf8HoldingsEncoder& encoder) {
            Utf8Cells cells;
            cells.assign(expected);
            encoder.appendRow(cells);
        });
        EXPECT_EQ(bytes, expectedLine) << "code page 932, as bytes";
    }
}

// A download in code page 932 read as bytes gives exactly what reading it as text
// gives: the accounts, the kept dividends and pay months, blanks of every kind around
// fields and fields of blanks only, bytes that are no character, a first byte right
// before a comma or a quote, and the lines that cannot be taken, also where the
// holdings are shared among threads.
TEST_F(SectionedImport, ADownloadInCodePage932ReadAsBytesEqualsItReadAsText) {
    HoldingsGrid table = holdings::test::gridWithRows(3);
    // Code, dividend and pay months per row. One code is in full-width digits and occurs in the
    // same form in a portfolio below, so the lookup of kept cells is also compared for a code
    // outside ASCII.
    const char* const typed[][3] = {
        {"7203", "60", "6・12"}, {"４５０２", "12.5", ""}, {"9432", "5", "3,9"}};
    for (int r = 0; r < 3; ++r) {
        table.setCells(kColCode, r + 1, QString::fromUtf8(typed[r][0]));
        table.setCells(kColDividendPerShare, r + 1, QString::fromUtf8(typed[r][1]));
        table.setCells(kColPayMonths, r + 1, QString::fromUtf8(typed[r][2]));
    }
    const KeptCells kept(table, true);

    // Three whole lines with their breaks, to which the cases below append raw bytes. Text put
    // through the encoder could not give bytes that are no character.
    const QByteArray listStart = download(
        {QStringLiteral("保有証券一覧"), QStringLiteral("株式（特定預り）"), kListStockHeader});
    // No expected rows are written down for these files: each is read in both ways and the results
    // are compared. That includes the failure's text and its count of holdings, as for the file
    // whose second line, 9432,b, is too short.
    std::vector<QByteArray> files = {
        download(sampleHoldingsList()),
        download(samplePortfolio()),
        listStart +
            "\"\x81\x40\x82\x53\x82\x54\x82\x4f\x82\x51\x81\x40\",\"\x89\xbc\",\"1,0\",,\" "
            "5\x81\x40\"\r\n",
        // A field of an ideographic blank alone: the line is then no holding.
        listStart + "\x81\x40,\r\n7203,a,1,,2\r\n",
        listStart +
            "\"a\x81\"\"b\",\x81,\x80\xa0\xfd,,\"\x81,\x40\"\r\n\x81,\x81\"\",\"\x81\"\"\",x,y\r\n",
        listStart + "7203,a,1,,2\r\n9432,b\r\n",
        download(portfolioOpening(QStringLiteral("一括表示")) +
                 QStringList{QStringLiteral("\"株式（現物/特定預り）\","),
                             QStringLiteral("\"銘柄\",\"数量\",\"取得単価\",")}),
        download(portfolioOpening(QStringLiteral("個別表示")) +
                 portfolioSection(QStringLiteral("株式（現物/特定預り）"), kPortfolioStockHeader,
                                  {QStringLiteral("\"４５０２\u3000架空\",1,\"2\",\"3\","),
                                   QStringLiteral("\"7203\",1,\"2\",\"3\","),
                                   QStringLiteral("\" 9432  架空 電信 \",1,\"2\",\"3\",")})),
    };
    // Holdings shared among threads, with a short line or a header without a caption in
    // the first share, in the last, or none.
    for (const int bad : {0, 1000, 4990}) {
        // i starts at 1, so a bad of 0 matches no line and both files of that round are alike and
        // read to the end. For 1000 and 4990 there are 999 and 4989 holdings before the line that
        // fails, a count that must come out the same when the work is shared.
        for (const bool header : {false, true}) {
            QStringList lines = {QStringLiteral("保有証券一覧")};
            for (int i = 1; i <= 5000; ++i) {
                // A new section begins at 1, 1001, 2001, 3001 and 4001, so a share of the lines
                // can begin in the middle of a section and still needs that section's header and
                // account.
                if (i % 1000 == 1)
                    lines << QString() << QStringLiteral("株式（特定預り）") << kListStockHeader;
                // The title is that of a stock section, so a header without the stock captions is
                // an error and not a section to pass over. The holding line added after it is not
                // reached.
                if (i == bad && header)
                    lines << QString() << QStringLiteral("株式（一般預り）")
                          << QStringLiteral("a,b");
                // A short line has three fields and so no price at position 4. The others vary
                // with i: for 10 the line is \"7001\",\"架空10\",3,,\"1,10\", whose price loses its
                // comma and becomes 110.
                lines << (i == bad && !header ? QStringLiteral("1,2,3")
                                              : QStringLiteral("\"%1\",\"架空%2\",%3,,\"1,%4\"")
                                                    .arg(7000 + i % 9)
                                                    .arg(i)
                                                    .arg(i % 7)
                                                    .arg(i % 1000));
            }
            files.push_back(download(lines));
        }
    }
    for (const QByteArray& file : files) {
        // The first 300 bytes are enough to tell the cases apart by kind, and they keep a failure
        // of a 5000-line file readable.
        SCOPED_TRACE(file.left(300).toStdString());
        const textio::FileBytes path(writeFile(file));
        const ExportLayout layout = readExportLayout(path);
        // Guards the cases themselves: a file taken for Positional would not be one for the
        // sectioned readers, and the comparison would mean nothing.
        ASSERT_NE(layout, ExportLayout::Positional);
        // The kept cells are passed to both ways, so a dividend or pay months found by only one of
        // them shows as a difference.
        const QStringList bytes = walkOf([&](Utf8HoldingsEncoder& encoder) {
            EXPECT_TRUE(writeSectionedHoldingsUtf8(path, layout, kept, encoder));
        });
        const QStringList text = walkOf([&](Utf8HoldingsEncoder& encoder) {
            forEachSectionedHolding(path, layout, kept, [&](GridRow& row, QStringView) {
                Utf8Cells cells;
                cells.assign(row);
                encoder.appendRow(cells);
            });
        });
        EXPECT_EQ(bytes, text);
    }
    // A download in UTF-8, with a byte-order mark or without, is left to the text way.
    const QByteArray utf8 = sampleHoldingsList().join(QStringLiteral("\r\n")).toUtf8();
    for (const QByteArray& file : {"\xEF\xBB\xBF" + utf8, utf8}) {
        QByteArray written;
        Utf8HoldingsEncoder encoder([&written](QByteArrayView piece) { written += piece; });
        const QString path = writeFile(file);
        // False means that the caller has to read the file as text. Nothing may have been written
        // by then, or the rows that the text way adds would follow a partial output.
        EXPECT_FALSE(writeSectionedHoldingsUtf8(textio::FileBytes(path), ExportLayout::HoldingsList,
                                                kept, encoder));
        EXPECT_EQ(written, "\xEF\xBB\xBF");  // the mark that the encoder begins with, and no row
        HoldingsGrid grid;
        // The import takes the same file and still gives the holdings. The grid is empty before,
        // so the row has no dividend, and a byte-order mark must not keep the first lines from
        // being recognised.
        importBrokerExport(grid, path, BrokerColumns{});
        EXPECT_EQ(grid.rowTexts(1), holding(1, "130A", "架空新興", "300", "100", "", "特定"));
    }
}

}  // namespace
}  // namespace imports
