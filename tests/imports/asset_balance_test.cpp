// The second broker's holdings downloads, all holdings and Japanese stocks: the domestic
// stocks taken by the captions of their headers with their accounts, the dividends kept
// by code, the lines that end a walk, and the same holdings read as text and as bytes.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "imports/asset_balance.h"
#include "tests/holdings/grid_test_util.h"
#include "tests/imports/download_files.h"
#include "tests/imports/encoder_walk.h"
#include "textio/code_page_932.h"

namespace imports {
namespace {

using holdings::GridRow;
using imports::BrokerLineError;
using imports::KeptCells;
using test::holding;
using test::walkOf;

using AssetBalance = test::DownloadFiles;

// The caption ［単位］ stands here four times, while the captions that name a needed value stand once.
// The price 平均取得価額 is field 6 counted from 0, the number that the message for a short line gives
// below.
const QString kAllHeader = QStringLiteral(
    "\"種別\",\"銘柄コード・ティッカー\",\"銘柄\",\"口座\",\"保有数量\",\"［単位］\","
    "\"平均取得価額\",\"［単位］\",\"現在値\",\"［単位］\",\"現在値(更新日)\",\"(参考為替)\","
    "\"前日比\",\"［単位］\",\"時価評価額[円]\",\"時価評価額[外貨]\",\"評価損益[円]\","
    "\"評価損益[％]\"");
// There is no 口座 caption among these: the account of a Japanese stock comes from the ■ title above
// the header. The price is field 6 here as well, though it is called 平均取得価額［円］ and the shares
// 保有数量［株］.
const QString kJapanHeader = QStringLiteral(
    "銘柄コード,銘柄名,保有数量［株］,執行中［株］,(内訳\u3000通常数量[株]),"
    "(内訳\u3000積立数量[株]),平均取得価額［円］,取得総額［円］,現在値［円］,"
    "現在値（前日比）［円］,時価評価額［円］,評価損益［％］");

// A line of all holdings: kind, code, name, account, shares, price, then the rest.
QString allLine(const char* kind, const char* code, const char* name, const char* account,
                const char* shares, const char* price) {
    // The fields match the 18 captions of kAllHeader in number and order. Quotes keep a value such
    // as 2,680.50 in one field. The single arg call puts in all six texts in one pass, so a %
    // inside one of them is not taken for a place to fill.
    return QStringLiteral(
               "\"%1\",\"%2\",\"%3\",\"%4\",\"%5\",\"株\",\"%6\",\"円\",\"3,000\","
               "\"円\",\"2026/09/25\",\"-\",\"+10\",\"円\",\"300,000\",\"-\","
               "\"+10,000\",\"+3.45\"")
        .arg(QString::fromUtf8(kind), QString::fromUtf8(code), QString::fromUtf8(name),
             QString::fromUtf8(account), QString::fromUtf8(shares), QString::fromUtf8(price));
}

// All holdings as the broker writes them, every field quoted, around the lines of the
// products.
QStringList allHoldings(const QStringList& products) {
    return QStringList{QStringLiteral("\"■資産合計欄\""),
                       QStringLiteral("\"資産合計[円]\",\"評価損益[円]\",\"評価損益[％]\""),
                       QStringLiteral("\"3,456,789\",\"+234,567\",\"+7.28\""),
                       QString(),
                       QStringLiteral("\"■ 保有商品詳細 (すべて）\""),
                       QString(),
                       kAllHeader} +
           products +
           QStringList{QString(), QStringLiteral("\"■参考為替レート\""),
                       QStringLiteral("\"米ドル\",\"150.25\"")};
}

// Four of the six products are domestic stocks, and those alone become rows. The blanks around
// 9432 and the wide blank after 架空電信 must be gone from the rows, and 285A shows that a code may
// hold a letter.
QStringList sampleAllHoldings() {
    return allHoldings({
        allLine("国内株式", "7203", "架空自動車", "特定", "100", "2,680.50"),
        allLine("米国株式", "FICT", "フィクション社", "特定", "10", "150.25"),
        allLine("投資信託", "-", "架空インデックス", "NISAつみたて投資枠", "12,345", "15,000"),
        allLine("国内株式", " 9432 ", "架空電信\u3000", "NISA成長投資枠", "1,000", "150"),
        allLine("国内株式", "285A", "架空半導体", "旧NISA", "200", "1,500"),
        allLine("国内株式", "8306", "架空銀行", "一般", "2,000", "1,250"),
    });
}

// One account of Japanese stocks: its title, its header, its holdings, its totals line.
QStringList japanAccount(const QString& title, const QString& header, const QStringList& lines) {
    // sliced(1) drops the ■, so ■特定口座 gives the totals line 特定口座合計; the title must therefore not
    // be empty. The totals line has an empty code field and must not become a holding. The header
    // is the third line of an account and its first stock the fourth.
    return QStringList{title, QString(), header} + lines +
           QStringList{
               QStringLiteral(",,,,,,,%1合計,\"1,000,000\",,,\"1,100,000\",").arg(title.sliced(1)),
               QString()};
}

QStringList japanOpening() {
    return {QStringLiteral("■現在の評価額合計［円］,\"1,613,000\""),
            QStringLiteral("■評価損益合計［円］,\"+113,000\""),
            QStringLiteral("■前日比合計［円］,\"+2,000\""), QString()};
}

// Two accounts in one file show that the account changes at a title while the row numbers run on.
// The second stock has a quoted code with blanks around it and grouped digits in several fields.
QStringList sampleJapaneseStocks() {
    return japanOpening() +
           japanAccount(
               QStringLiteral("■特定口座"), kJapanHeader,
               {QStringLiteral("7203,架空自動車,100,0,100,0,\"2,680.5\",\"268,050\",\"2,900\",+12,"
                               "\"290,000\",+8.19"),
                QStringLiteral("\" 130A \",\"架空新興 \",\"1,300\",0,300,\"1,000\",100,\"30,000\","
                               "110,-1,\"33,000\",+10.00")}) +
           japanAccount(QStringLiteral("■NISA成長投資枠"), kJapanHeader,
                        {QStringLiteral("9432,架空電信,\"1,000\",0,\"1,000\",0,150,\"150,000\","
                                        "160,+1,\"160,000\",+6.67")});
}

// The last line gets its line end too, so that raw bytes appended to the result begin a new line.
// One test below relies on that.
QByteArray codePage932(const QStringList& lines) {
    return textio::encodeCodePage932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// No byte-order mark is written; a test that wants one puts the three bytes in front. The last
// line has no line end here, unlike in code page 932.
QByteArray utf8(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

// Every field of the line quoted, or none.
QString quotedFields(QString line) {
    // Each comma becomes a quoted border between fields: 7203,100 gives "7203","100". A line that
    // already has quotes must not come here, since the comma inside "1,300" would split that field
    // in two. The argument is a copy, so the caller's line stays as it was.
    return u'"' + line.replace(u',', QStringLiteral("\",\"")) + u'"';
}

// The table whose dividends an import keeps.
KeptCells typedDividends() {
    // Row 0 is the row of captions, so three rows hold two holdings. Stocks in the samples with
    // another code, such as 8306, must come out with an empty dividend.
    holdings::HoldingsGrid table;
    table.setRowCount(3);
    table.setCells(holdings::kColCode, 1, QStringLiteral("7203"));
    table.setCells(holdings::kColDividendPerShare, 1, QStringLiteral("60"));
    table.setCells(holdings::kColCode, 2, QStringLiteral("9432"));
    table.setCells(holdings::kColDividendPerShare, 2, QStringLiteral("5.2"));
    return KeptCells(table, true);
}

// The same table with pay months, for 7203, 9432 and 7004, which the large downloads of
// the tests hold.
KeptCells typedDividendsAndPayMonths() {
    // 7004 has pay months but no dividend, so the one is seen to be kept without the other. The
    // pay months are spelt in three ways, with a middle dot, a comma and wide digits, because both
    // ways of reading must carry them alike.
    holdings::HoldingsGrid table;
    table.setRowCount(4);
    // Three rows of typed texts go below the row of captions, which is why the loop writes to r +
    // 1.
    const char* const typed[][3] = {
        {"7203", "60", "6・12"}, {"9432", "5.2", "3,9"}, {"7004", "", "１０月"}};
    for (int r = 0; r < 3; ++r) {
        table.setCells(holdings::kColCode, r + 1, QString::fromUtf8(typed[r][0]));
        table.setCells(holdings::kColDividendPerShare, r + 1, QString::fromUtf8(typed[r][1]));
        table.setCells(holdings::kColPayMonths, r + 1, QString::fromUtf8(typed[r][2]));
    }
    return KeptCells(table, true);
}

// What a walk as text hands over: the rows and the accounts.
struct Taken {
    // Both lists grow together, so the account at an index belongs to the row at that index. The
    // row holds the short name, NISA成長, and the account what the file says, NISA成長投資枠.
    std::vector<GridRow> rows;
    QStringList accounts;
};

Taken takeAsText(const QString& path, ExportLayout layout, const KeptCells& kept) {
    Taken taken;
    // The temporary FileBytes lives until the whole call has returned, so the bytes outlast every
    // call of the lambda.
    forEachAssetBalanceHolding(textio::FileBytes(path), layout, kept,
                               [&](GridRow& row, QStringView account) {
                                   // Row and account are copied here because they are handed over
                                   // by reference and as a view, and neither is to be relied on
                                   // after the lambda returns.
                                   taken.rows.push_back(row);
                                   taken.accounts << account.toString();
                               });
    return taken;
}

// The holdings of a walk as text, then its failure, as walkOf gives them.
QStringList textWalk(const QString& path, ExportLayout layout, const KeptCells& kept) {
    return walkOf([&](holdings::Utf8HoldingsEncoder& encoder) {
        // The rows go through the same kind of encoder that the byte walk writes to, so the two
        // results can be compared as lines, down to the form of each cell.
        forEachAssetBalanceHolding(textio::FileBytes(path), layout, kept,
                                   [&](GridRow& row, QStringView) {
                                       holdings::Utf8Cells cells;
                                       cells.assign(row);
                                       encoder.appendRow(cells);
                                   });
    });
}

QStringList byteWalk(const QString& path, ExportLayout layout, const KeptCells& kept) {
    return walkOf([&](holdings::Utf8HoldingsEncoder& encoder) {
        // True says that the file was taken as bytes. Without this check a file left to the text
        // way would show up merely as missing rows. For UTF-8 the answer is false, as the last
        // test of this file shows.
        EXPECT_TRUE(writeAssetBalanceHoldingsUtf8(textio::FileBytes(path), layout, kept, encoder));
    });
}

// The whole field has to match once its quotes and outer blanks are gone. A shorter title, ASCII
// brackets in place of wide ones, or the title in the second field all give Positional.
TEST(AssetBalanceLayout, IsTheFirstFieldOfTheFirstLine) {
    const struct {
        const char* line;
        ExportLayout layout;
    } cases[] = {
        {"\"■資産合計欄\"", ExportLayout::AllHoldings},
        {"■資産合計欄", ExportLayout::AllHoldings},
        {" ■資産合計欄\u3000,", ExportLayout::AllHoldings},
        {"■現在の評価額合計［円］,\"1,613,000\"", ExportLayout::JapaneseStocks},
        {"\"■現在の評価額合計［円］\",\"1\"", ExportLayout::JapaneseStocks},
        {"■資産合計", ExportLayout::Positional},
        {"■現在の評価額合計[円]", ExportLayout::Positional},
        {"x,■資産合計欄", ExportLayout::Positional},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layoutOfFirstLine(QString::fromUtf8(c.line)), c.layout) << c.line;
}

// Rows and accounts are checked for both layouts in each encoding. The reordered files prove that
// fields are found by caption and not by position.
TEST_F(AssetBalance, TakesTheDomesticStocksWithTheirAccounts) {
    // Captions in another order; lines quoted or not.
    QStringList allReordered = allHoldings(
        {QStringLiteral("\"2,000\",\"1,250\",\"架空銀行\",\"8306\",\"一般\",\"国内株式\""),
         QStringLiteral("10,150.25,フィクション社,FICT,特定,米国株式"),
         QStringLiteral("\"\u3000300 \",1000,架空新興,130A, 特定 ,国内株式")});
    // The lines above have six fields and this header seven. The missing one is ［単位］, which no
    // holding needs, so such a line is still taken.
    allReordered[6] =
        QStringLiteral("保有数量,平均取得価額,銘柄,銘柄コード・ティッカー,口座,種別,［単位］");
    QStringList japanQuoted = sampleJapaneseStocks();
    // Lines that hold a quote already are left alone, because quotedFields would split their
    // grouped digits. Empty lines stay empty, since quoting one would turn it into a line with a
    // field.
    for (QString& line : japanQuoted)
        if (!line.isEmpty() && !line.contains(u'"'))
            line = quotedFields(line);
    // The shares and the price come before the code here, and just the four needed captions are
    // present.
    const QStringList japanReordered =
        japanOpening() +
        japanAccount(QStringLiteral("■一般口座"),
                     QStringLiteral("平均取得価額［円］,保有数量［株］,銘柄名,銘柄コード"),
                     {QStringLiteral("\"4,500\",\"1,000\",架空薬品,4502")});

    // The first cell counts the holdings taken, not the lines of the file, so the skipped products
    // leave no gap. Digit grouping is dropped but the digits stay as written: 2,680.50 becomes
    // 2680.50. The dividends 60 and 5.2 come from typedDividends by code.
    const std::vector<GridRow> allRows = {
        holding(1, "7203", "架空自動車", "100", "2680.50", "60", "特定"),
        holding(2, "9432", "架空電信", "1000", "150", "5.2", "NISA成長"),
        holding(3, "285A", "架空半導体", "200", "1500", "", "旧NISA"),
        holding(4, "8306", "架空銀行", "2000", "1250", "", "一般")};
    // These are the names as the file gives them, for comparison with the short names in the rows
    // above.
    const QStringList allAccounts = {QStringLiteral("特定"), QStringLiteral("NISA成長投資枠"),
                                     QStringLiteral("旧NISA"), QStringLiteral("一般")};
    const std::vector<GridRow> japanRows = {
        holding(1, "7203", "架空自動車", "100", "2680.5", "60", "特定"),
        holding(2, "130A", "架空新興", "1300", "100", "", "特定"),
        holding(3, "9432", "架空電信", "1000", "150", "5.2", "NISA成長")};
    // The title's ■ is gone, yet 口座 is still there; the short name 特定 appears in the row alone.
    const QStringList japanAccounts = {QStringLiteral("特定口座"), QStringLiteral("特定口座"),
                                       QStringLiteral("NISA成長投資枠")};
    const struct {
        const char* what;
        QByteArray file;
        ExportLayout layout;
        std::vector<GridRow> rows;
        QStringList accounts;
    } cases[] = {
        {"all holdings in code page 932", codePage932(sampleAllHoldings()),
         ExportLayout::AllHoldings, allRows, allAccounts},
        {"all holdings in UTF-8 with a mark", "\xEF\xBB\xBF" + utf8(sampleAllHoldings()),
         ExportLayout::AllHoldings, allRows, allAccounts},
        {"all holdings in UTF-8 without a mark, captions in another order",
         utf8(allReordered),
         ExportLayout::AllHoldings,
         {holding(1, "8306", "架空銀行", "2000", "1250", "", "一般"),
          holding(2, "130A", "架空新興", "300", "1000", "", "特定")},
         {QStringLiteral("一般"), QStringLiteral("特定")}},
        {"Japanese stocks in code page 932", codePage932(sampleJapaneseStocks()),
         ExportLayout::JapaneseStocks, japanRows, japanAccounts},
        {"Japanese stocks in UTF-8 without a mark, every field quoted", utf8(japanQuoted),
         ExportLayout::JapaneseStocks, japanRows, japanAccounts},
        {"Japanese stocks in UTF-8 with a mark, captions in another order",
         "\xEF\xBB\xBF" + utf8(japanReordered),
         ExportLayout::JapaneseStocks,
         {holding(1, "4502", "架空薬品", "1000", "4500", "", "一般")},
         {QStringLiteral("一般口座")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes its own file and takes it with the layout stated in the case, so this
        // test does not depend on layoutOfFirstLine.
        const Taken taken = takeAsText(writeFile(c.file), c.layout, typedDividends());
        EXPECT_EQ(taken.rows, c.rows);
        EXPECT_EQ(taken.accounts, c.accounts);
    }
}

// A walk read as bytes gives the holdings of the walk read as text, and the same failure.
void expectBytesEqualText(const QString& path, ExportLayout layout, const KeptCells& kept) {
    // The text walk serves as the measure. Since walkOf puts the failure after the holdings, a
    // difference in message, line number or count fails here as well as one in a row.
    EXPECT_EQ(byteWalk(path, layout, kept), textWalk(path, layout, kept));
}

// A line that cannot be taken ends the walk there, after the holdings before it: a
// holding line too short for its header, a header without a caption. Other kinds of
// product in all holdings are passed over, however short, and so is every line after
// the holdings.
TEST_F(AssetBalance, ALineThatCannotBeTakenEndsTheWalk) {
    // Five fields, 0 to 4: kind, code, name, account and shares are there, but the price at 6 is
    // not.
    const QString shortAll = QStringLiteral("\"国内株式\",\"9432\",\"架空電信\",\"特定\",\"100\"");
    // Two fields, 0 and 1. Under kindLast the kind is field 5, so it cannot even be told whether
    // this line is a domestic stock, and the walk has to end.
    const QString noKind = QStringLiteral("\"\",\"7203\"");
    const QString kindLast =
        QStringLiteral("銘柄コード・ティッカー,銘柄,口座,保有数量,平均取得価額,種別");
    // Six fields, 0 to 5, so the line stops just before the price at 6.
    const QString shortJapan = QStringLiteral("9432,架空電信,100,0,100,0");
    // 取得総額［円］ is the total cost and must not be taken in place of the average price.
    const QString noPrice = QStringLiteral("銘柄コード,銘柄名,保有数量［株］,取得総額［円］");
    const QString allNoAccount =
        QStringLiteral("種別,銘柄コード・ティッカー,銘柄,保有数量,平均取得価額");
    const QString good = allLine("国内株式", "7203", "架空自動車", "特定", "100", "2,680.50");
    // The first number is the field asked for, the range is what the line has: the price at 6 in a
    // line of five fields. The text is compared exactly, including the two blanks after the full
    // stop.
    const QString shortMessage = QStringLiteral(
        "リストのインデックスが範囲を超えています (6).  TStringList 範囲は 0..4 です");

    const struct {
        const char* what;
        QStringList lines;
        ExportLayout layout;
        // A holding's line has twelve cells with the account in the eleventh. The dividend cell is
        // empty in these cases because they run with an empty KeptCells. A list without a message
        // means that the walk ended without a failure.
        QStringList expected;  // the holdings' lines, then the message, the detail, the count
    } cases[] = {
        {"all holdings: a short domestic stock after one",
         allHoldings({good, allLine("米国株式", "FICT", "x", "特定", "1", "1"), shortAll, good}),
         ExportLayout::AllHoldings,
         {QStringLiteral("1,7203,架空自動車,100,2680.50,,,,,,特定,"), shortMessage,
          QStringLiteral("行 10: ") + shortAll, QStringLiteral("1")}},
        {"all holdings: short lines of other kinds are passed over; an empty line ends",
         allHoldings({QStringLiteral("\"米国株式\",\"FICT\""), QStringLiteral("投資信託"), good,
                      QString(), good}),
         ExportLayout::AllHoldings,
         {QStringLiteral("1,7203,架空自動車,100,2680.50,,,,,,特定,")}},
        {"all holdings: a title ends the holdings",
         allHoldings({good, QStringLiteral("\"■注記\""), good}),
         ExportLayout::AllHoldings,
         {QStringLiteral("1,7203,架空自動車,100,2680.50,,,,,,特定,")}},
        {"all holdings: a line that ends before its kind",
         [&] {
             QStringList lines = allHoldings({noKind, good});
             lines[6] = kindLast;
             return lines;
         }(),
         ExportLayout::AllHoldings,
         {QStringLiteral(
              "リストのインデックスが範囲を超えています (5).  TStringList 範囲は 0..1 です"),
          QStringLiteral("行 8: ") + noKind, QStringLiteral("0")}},
        {"all holdings: a header without 口座",
         [&] {
             QStringList lines = allHoldings({good});
             // A header that lacks a caption fails at its own line, 7, before any holding, so the
             // count is 0 although the line after it is complete.
             lines[6] = allNoAccount;
             return lines;
         }(),
         ExportLayout::AllHoldings,
         {QStringLiteral("株式の見出しに「口座」の列がありません"),
          QStringLiteral("行 7: ") + allNoAccount, QStringLiteral("0")}},
        {"Japanese stocks: a short line in the second account",
         japanOpening() +
             japanAccount(QStringLiteral("■特定口座"), kJapanHeader,
                          {QStringLiteral("7203,架空自動車,100,0,100,0,2680")}) +
             japanAccount(QStringLiteral("■NISA成長投資枠"), kJapanHeader, {shortJapan}),
         ExportLayout::JapaneseStocks,
         {QStringLiteral("1,7203,架空自動車,100,2680,,,,,,特定,"),
          QStringLiteral(
              "リストのインデックスが範囲を超えています (6).  TStringList 範囲は 0..5 です"),
          QStringLiteral("行 14: ") + shortJapan, QStringLiteral("1")}},
        {"Japanese stocks: a header without the price",
         japanOpening() + japanAccount(QStringLiteral("■特定口座"), noPrice, {shortJapan}),
         ExportLayout::JapaneseStocks,
         {QStringLiteral("株式の見出しに「平均取得価額［円］」の列がありません"),
          QStringLiteral("行 7: ") + noPrice, QStringLiteral("0")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeFile(codePage932(c.lines));
        // The text walk is held to the written-out result first. The comparison after it then ties
        // the byte walk to the same result.
        EXPECT_EQ(textWalk(path, c.layout, KeptCells()), c.expected);
        expectBytesEqualText(path, c.layout, KeptCells());
    }
}

// A download in code page 932 read as bytes gives exactly what reading it as text
// gives, the accounts and the pay months kept among it: blanks around the mark of a
// title and around the kind, kinds spelt otherwise, bytes that are no character, a
// first byte right before a comma or a quote, totals lines, and the lines that end a
// walk, also where the holdings are shared among threads.
TEST_F(AssetBalance, ADownloadInCodePage932ReadAsBytesEqualsItReadAsText) {
    // The layout travels with the bytes, since each file is later walked with the layout it was
    // built for.
    const auto all = [](const QStringList& products) {
        return std::pair{codePage932(allHoldings(products)), ExportLayout::AllHoldings};
    };
    const auto japan = [](const QStringList& lines) {
        return std::pair{codePage932(japanOpening() + japanAccount(QStringLiteral("■特定口座"),
                                                                   kJapanHeader, lines)),
                         ExportLayout::JapaneseStocks};
    };
    const QString good = allLine("国内株式", "7203", "架空自動車", "特定", "100", "2,680.50");
    // The small files come first, each with one odd line between or after good ones, so a failure
    // there points to one cause.
    std::vector<std::pair<QByteArray, ExportLayout>> files = {
        {codePage932(sampleAllHoldings()), ExportLayout::AllHoldings},
        {codePage932(sampleJapaneseStocks()), ExportLayout::JapaneseStocks},
        all({QStringLiteral("\" 国内株式\u3000\",1,2,3,4,5,6"),
             QStringLiteral("\"国内\"\"株式\",1"), QStringLiteral("国内株式 ,1,2,3,4,5,6"),
             QStringLiteral("\u3000■注記"), good}),
        all({good, QStringLiteral(" ■注記,x"), good}),
        all({good, QStringLiteral("\"\u3000\",\"\"")}),
        all({good, QStringLiteral("\"\",\"7203\"")}),
        japan({QStringLiteral("7203,a,1,0,1,0,2"), QStringLiteral(",,,,,,,,,合計 ,"),
               QStringLiteral("9432,b,1,0,1,0,2")}),
        japan({QStringLiteral(",a,1,0,1,0,2"), QStringLiteral("\u3000,,,特定口座合計"),
               QStringLiteral("9432,b,1,0,1,0,2")}),
        japan({QStringLiteral("\u3000■特定口座,a,1,0,1,0,2"), kJapanHeader,
               QStringLiteral("9432,b,1,0,1,0,2")}),
    };
    // Title and header follow each other without the empty line that japanAccount writes, and the
    // result ends with a line end, so the bytes added below start as the first stock.
    const QByteArray japanStart =
        codePage932(japanOpening() + QStringList{QStringLiteral("■特定口座"), kJapanHeader});
    // These lines are written as bytes because text built from whole characters could not give a
    // first byte without its second. What they decode to does not matter here; both ways of
    // reading must agree on it.
    files.push_back(
        {japanStart +
             "\"\x81\x40\x82\x53\x82\x54\x81\x40\",\"\x89\xbc\",\"1,0\",,,,\" 5\x81\x40\"\r\n"
             "\x81,\x81\"\",\"\x81\"\"\",x,y,z,w\r\n\x80\xa0\xfd,\x81\x40,,,,,1\r\n",
         ExportLayout::JapaneseStocks});
    // Holdings shared among threads, with a short line or a header without a caption in
    // the first share, in the last, or none.
    for (const int bad : {0, 1000, 4990}) {
        for (const bool header : {false, true}) {
            QStringList products;
            QStringList stocks;
            for (int i = 1; i <= 5000; ++i) {
                // The bad header goes in ahead of the line for this i. For the Japanese stocks a
                // new title and a header of code and name follow, so neither shares nor price has
                // a column.
                if (i == bad && header) {
                    products << QString() << QStringLiteral("種別,銘柄,口座");
                    stocks << QString() << QStringLiteral("■一般口座")
                           << QStringLiteral("銘柄コード,銘柄名");
                }
                // The codes run from 7000 to 7008 and come round again every nine lines, so the
                // kept pay months of 7004 are looked up many times.
                const QString code = QString::number(7000 + i % 9);
                // The digits after the comma are not padded: 7 gives 1,7 and 1234 gives 1,234.
                // Both ways of reading must treat the odd grouping alike.
                const QString shares = QStringLiteral("1,%1").arg(i % 1000);
                // The bad line is tested for first because 1000 and 4990 are both multiples of 5
                // and would otherwise become American stocks, which are passed over however short.
                // The temporary UTF-8 texts live until the end of this statement, so their
                // constData pointers hold during allLine.
                products << (i == bad && !header ? QStringLiteral("国内株式,1,2")
                             : i % 5 == 0
                                 ? allLine("米国株式", "FICT", "x", "特定", "1", "1")
                                 : allLine("国内株式", code.toUtf8().constData(),
                                           QStringLiteral("架空%1").arg(i).toUtf8().constData(),
                                           "特定", shares.toUtf8().constData(), "2,500"));
                // Shares and price are quoted because they hold a comma. The price stands at field
                // 6, after three fields of 0, as in kJapanHeader.
                stocks << (i == bad && !header ? QStringLiteral("1,2,3")
                                               : QStringLiteral("%1,架空%2,\"%3\",0,0,0,\"1,%4\"")
                                                     .arg(code)
                                                     .arg(i)
                                                     .arg(shares)
                                                     .arg(i % 700));
            }
            files.push_back(all(products));
            files.push_back(japan(stocks));
        }
    }
    const KeptCells kept = typedDividendsAndPayMonths();
    for (const auto& [file, layout] : files) {
        // The large files have thousands of lines, so a failure shows just the first 400 bytes.
        SCOPED_TRACE(file.left(400).toStdString());
        expectBytesEqualText(writeFile(file), layout, kept);
    }
    // A download in UTF-8, with a byte-order mark or without, is left to the text way.
    for (const QByteArray& file :
         {"\xEF\xBB\xBF" + utf8(sampleAllHoldings()), utf8(sampleAllHoldings())}) {
        QByteArray written;
        holdings::Utf8HoldingsEncoder encoder(
            [&written](QByteArrayView piece) { written += piece; });
        // The refusal must come before any row is appended. Otherwise a caller that went on to
        // read the file as text would have those rows twice.
        EXPECT_FALSE(writeAssetBalanceHoldingsUtf8(textio::FileBytes(writeFile(file)),
                                                   ExportLayout::AllHoldings, kept, encoder));
        EXPECT_EQ(written, "\xEF\xBB\xBF");  // the mark that the encoder begins with, and no row
    }
}

}  // namespace
}  // namespace imports
