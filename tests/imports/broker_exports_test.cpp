// Several of the brokers' files in one import: their holdings in the order given as if
// they were one file, the dividends kept by code from the table they replace, and the
// line that ends the import, counted over all the files.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "imports/broker_exports.h"
#include "tests/holdings/grid_test_util.h"
#include "tests/imports/download_files.h"
#include "textio/code_page_932.h"

namespace imports {
namespace {

using holdings::GridRow;
using holdings::HoldingsGrid;
using test::dataRows;
using test::holding;

using SeveralExports = test::DownloadFiles;
using imports::BrokerColumns;
using imports::BrokerImportResult;
using imports::BrokerLineError;

// These positions serve the export of fixed columns. The downloads in sections go by their
// captions: in holdingsList field 3 is 売却注文中 and the price is field 4, where this mapping has the
// dividend.
constexpr BrokerColumns kFirstFive{0, 1, 2, 3, 4};

QByteArray codePage932(const QStringList& lines) {
    return textio::encodeCodePage932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// A 保有証券一覧 of one stock account.
QByteArray holdingsList(const QStringList& lines) {
    return codePage932(
        QStringList{QStringLiteral("保有証券一覧"), QString(), QStringLiteral("株式（特定預り）"),
                    QStringLiteral("銘柄コード,銘柄名称,保有株数,売却注文中,取得単価")} +
        lines);
}

// The second broker's all holdings, in UTF-8 without a mark, as a spreadsheet saves it.
QByteArray allHoldings(const QStringList& lines) {
    return (QStringList{
                QStringLiteral("■資産合計欄"), QString(),
                QStringLiteral("■ 保有商品詳細 (すべて）"), QString(),
                QStringLiteral("種別,銘柄コード・ティッカー,銘柄,口座,保有数量,平均取得価額")} +
            lines)
        .join(QStringLiteral("\n"))
        .toUtf8();
}

// An export of fixed columns for kFirstFive: code, name, shares, price, dividend.
QByteArray fixedColumns(const QStringList& lines) {
    // The first line matches no title of a download, so the file is read by position. That line is
    // a header and gives no holding, so an empty list of lines makes a file without holdings.
    return codePage932(QStringList{QStringLiteral("h0,h1,h2,h3,h4")} + lines);
}

// The table that the import replaces: 7203 with the dividend 60, 9432 with 5.2, each with
// the pay months of its row ("a11", "b11").
HoldingsGrid typedTable() {
    // Row 0 holds the captions. Code and dividend are overwritten in the two rows below it, while
    // the pay months keep the text that gridWithRows gave them, so an expected a11 or b11 shows
    // which row they were kept from.
    HoldingsGrid grid = holdings::test::gridWithRows(3);
    grid.setCells(holdings::kColCode, 1, QStringLiteral("7203"));
    grid.setCells(holdings::kColDividendPerShare, 1, QStringLiteral("60"));
    grid.setCells(holdings::kColCode, 2, QStringLiteral("9432"));
    grid.setCells(holdings::kColDividendPerShare, 2, QStringLiteral("5.2"));
    return grid;
}

TEST_F(SeveralExports, TheHoldingsOfEveryFileInTheOrderGiven) {
    // 7203 is in this file and in the next one, under another account and at another price. The
    // two must stay separate holdings.
    const QString list = writeFile(holdingsList({QStringLiteral("7203,架空自動車,100,,\"2,500\""),
                                                 QStringLiteral("2914,架空食品,200,,3210")}));
    const QString all = writeFile(
        allHoldings({QStringLiteral("国内株式,7203,架空自動車,NISA成長投資枠,50,\"2,680.50\""),
                     QStringLiteral("米国株式,FICT,フィクション社,特定,10,150.25"),
                     QStringLiteral("国内株式,9432,架空電信,特定,\"1,000\",150")}));
    // The last field is a dividend of its own, 5.5, set against the 5.2 typed for the same code in
    // the old table.
    const QString fixed = writeFile(fixedColumns({QStringLiteral("9432,架空電信,300,140,5.5")}));
    const QString empty = writeFile(fixedColumns({}));

    const struct {
        const char* what;
        QStringList paths;
        // The row numbers run on across the files. The dividend in a file wins over the kept one,
        // 5.5 over 5.2, yet the pay months b11 are still kept by code. A file given twice adds its
        // holdings twice; nothing is merged.
        std::vector<GridRow> rows;
    } cases[] = {
        {"the two brokers, the dividends kept by code",
         {list, all},
         {holding(1, "7203", "架空自動車", "100", "2500", "60", "特定", "a11"),
          holding(2, "2914", "架空食品", "200", "3210", "", "特定"),
          holding(3, "7203", "架空自動車", "50", "2680.50", "60", "NISA成長", "a11"),
          holding(4, "9432", "架空電信", "1000", "150", "5.2", "特定", "b11")}},
        {"the other order",
         {all, list},
         {holding(1, "7203", "架空自動車", "50", "2680.50", "60", "NISA成長", "a11"),
          holding(2, "9432", "架空電信", "1000", "150", "5.2", "特定", "b11"),
          holding(3, "7203", "架空自動車", "100", "2500", "60", "特定", "a11"),
          holding(4, "2914", "架空食品", "200", "3210", "", "特定")}},
        {"the export of fixed columns takes its own dividends by the mapping, and no account; "
         "a file without holdings adds none",
         {fixed, empty, list},
         {holding(1, "9432", "架空電信", "300", "140", "5.5", "", "b11"),
          holding(2, "7203", "架空自動車", "100", "2500", "60", "特定", "a11"),
          holding(3, "2914", "架空食品", "200", "3210", "", "特定")}},
        {"one file twice",
         {list, list},
         {holding(1, "7203", "架空自動車", "100", "2500", "60", "特定", "a11"),
          holding(2, "2914", "架空食品", "200", "3210", "", "特定"),
          holding(3, "7203", "架空自動車", "100", "2500", "60", "特定", "a11"),
          holding(4, "2914", "架空食品", "200", "3210", "", "特定")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh table, because an import replaces the rows whose dividends the
        // next case expects to be kept.
        HoldingsGrid grid = typedTable();
        const BrokerImportResult result = importBrokerExports(grid, c.paths, kFirstFive);
        EXPECT_FALSE(result.unreadLine.has_value());
        EXPECT_EQ(result.holdings, static_cast<int>(c.rows.size()));
        EXPECT_EQ(dataRows(grid), c.rows);
        // Row 0 must still be the row of captions, as the holdings start at row 1.
        EXPECT_EQ(grid.Cells(holdings::kColCode, 0), QStringLiteral("銘柄No"));
    }
}

// A file without a holding adds none; the import fails for want of holdings only when
// all the files together hold none and one of them is a download in sections, with a
// message that names every file.
TEST_F(SeveralExports, NoHoldingInAnyFileFailsTheImport) {
    const QString list = writeFile(holdingsList({QStringLiteral("7203,架空自動車,100,,2500")}));
    // The title alone, without any section, is enough for the file to count as a download in
    // sections.
    const QString noStock = writeFile(codePage932({QStringLiteral("保有証券一覧")}));
    const QString noDomestic =
        writeFile(allHoldings({QStringLiteral("米国株式,FICT,フィクション社,特定,10,150.25")}));
    const QString headerOnly = writeFile(fixedColumns({}));
    const struct {
        const char* what;
        QStringList paths;
        // 0 differs from -1: two exports of their header alone import well and leave a table
        // without holdings.
        int holdings;  // -1: the import fails
    } cases[] = {
        {"a list without stocks before one with", {noStock, list}, 1},
        {"a download without domestic stocks after a list", {list, noDomestic}, 1},
        {"two without", {noStock, noDomestic}, -1},
        {"an export of its header alone and a list without stocks", {headerOnly, noStock}, -1},
        {"two exports of their header alone", {headerOnly, headerOnly}, 0},
    };
    // One download alone, as one list alone.
    HoldingsGrid alone = typedTable();
    // With a single file the message names that file alone. ADD_FAILURE is reached if nothing is
    // thrown, and the table must then still be the typed one.
    try {
        importBrokerExport(alone, noDomestic, kFirstFive);
        ADD_FAILURE() << "imported";
    } catch (const textio::UserError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("「%1」に株式の保有銘柄が見つかりません").arg(noDomestic));
        EXPECT_EQ(dataRows(alone), dataRows(typedTable()));
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HoldingsGrid grid = typedTable();
        const HoldingsGrid before = grid;
        try {
            // If an import that should fail returned instead, its count would be compared with -1
            // and the case would fail here.
            const BrokerImportResult result = importBrokerExports(grid, c.paths, kFirstFive);
            EXPECT_EQ(result.holdings, c.holdings);
            // The extra row is the row of captions. For the case of 0 holdings just that row is
            // left, so the old holdings are gone.
            EXPECT_EQ(grid.RowCount(), c.holdings + 1);
        } catch (const textio::UserError& error) {
            EXPECT_EQ(c.holdings, -1) << error.message().toStdString();
            // Both files are named in the order given, also the export of a header alone, which is
            // no download in sections itself. Each failing case has two paths, which this text
            // relies on.
            EXPECT_EQ(error.message(),
                      QStringLiteral("「%1」、「%2」に株式の保有銘柄が見つかりません")
                          .arg(c.paths[0], c.paths[1]));
            EXPECT_EQ(dataRows(grid), dataRows(before));
        }
    }
}

// A line that cannot be taken ends the import by the partial rule counted over all the
// files; its detail names the file. A file that cannot be read fails the import.
TEST_F(SeveralExports, ALineThatCannotBeTakenEndsTheImportOfEveryFile) {
    const QString list = writeFile(holdingsList({QStringLiteral("7203,架空自動車,100,,2500")}));
    // Four fields, 0 to 3, so the shares at 4 are the first thing missing. The message therefore
    // gives 4 and not the 5 of the price.
    const QString shortLine = QStringLiteral("国内株式,9432,架空電信,特定");
    const QString allShort =
        writeFile(allHoldings({QStringLiteral("国内株式,2914,架空食品,一般,200,3210"), shortLine,
                               QStringLiteral("国内株式,8306,架空銀行,一般,1,1")}));
    const QString allShortFirst = writeFile(allHoldings({shortLine}));
    const QString empty = writeFile(fixedColumns({}));
    const QString message = QStringLiteral(
        "リストのインデックスが範囲を超えています (4).  TStringList 範囲は 0..3 です");
    // The detail starts with a line break because the path of the file goes before it when several
    // files are imported.
    const QString detail = QStringLiteral("\n行 7: ") + shortLine;
    const QString detailFirst = QStringLiteral("\n行 6: ") + shortLine;

    const struct {
        const char* what;
        QStringList paths;
        // A list with rows means that the import keeps them and reports the line in its result; an
        // empty one means that it throws and leaves the table alone.
        std::vector<GridRow> rows;  // none: the import fails
        QString detail;
        // The count goes over all the files. In the first case one holding of the list and one of
        // the second file make 2. In the second case the bad line is the first of its own file,
        // but the 1 before it is enough to keep the import.
        int holdingsBefore;
    } cases[] = {
        {"a short line in the second file, a third file after it",
         {list, allShort, list},
         {holding(1, "7203", "架空自動車", "100", "2500", "60", "特定", "a11"),
          holding(2, "2914", "架空食品", "200", "3210", "", "一般")},
         allShort + detail,
         2},
        {"a short first holding in the second file",
         {list, allShortFirst},
         {holding(1, "7203", "架空自動車", "100", "2500", "60", "特定", "a11")},
         allShortFirst + detailFirst,
         1},
        {"a short first holding after a file without holdings",
         {empty, allShortFirst},
         {},
         allShortFirst + detailFirst,
         0},
        {"a short first holding of one file", {allShortFirst}, {}, detailFirst.sliced(1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HoldingsGrid grid = typedTable();
        const HoldingsGrid before = grid;
        try {
            const BrokerImportResult result = importBrokerExports(grid, c.paths, kFirstFive);
            EXPECT_EQ(dataRows(grid), c.rows);
            // ASSERT ends the test here, since the lines below read the optional and must not do
            // so when it is empty.
            ASSERT_TRUE(result.unreadLine.has_value());
            EXPECT_EQ(result.unreadLine->message(), message);
            EXPECT_EQ(result.unreadLine->detail(), c.detail);
            EXPECT_EQ(result.unreadLine->holdingsBefore(), c.holdingsBefore);
        } catch (const BrokerLineError& error) {
            // Throwing is right just where no holding came before the line in any file. With a
            // single file the detail has no path, which is why that case drops the line break from
            // detailFirst.
            EXPECT_TRUE(c.rows.empty()) << "the holdings before the line are kept";
            EXPECT_EQ(error.message(), message);
            EXPECT_EQ(error.detail(), c.detail);
            EXPECT_EQ(dataRows(grid), dataRows(before));
            // dataRows leaves out the row of captions, so row 0 is compared on its own to show
            // that the failed import did not touch it either.
            EXPECT_EQ(grid.rowTexts(0), before.rowTexts(0));
        }
    }

    HoldingsGrid grid = typedTable();
    const HoldingsGrid before = grid;
    // The list comes first and can be read, with a holding in it. Still nothing of it may reach
    // the table: a file that cannot be read has no partial result, unlike a line that cannot be
    // taken.
    EXPECT_THROW(importBrokerExports(grid, {list, missingFile()}, kFirstFive), textio::UserError);
    EXPECT_EQ(dataRows(grid), dataRows(before));
}

}  // namespace
}  // namespace imports
