/*
 * Generates four broker downloads and the cells of a holdings table from nothing but row indexes,
 * so equal arguments give equal output. Figures come from mix over the index plus a small fixed
 * offset. The downloads and fillGrid share the helpers and offsets for code, name, shares and
 * price, so holding i agrees across them; an offset changed in one place breaks that. Downloads
 * are encoded to code page 932 piece by piece as they grow.
 */
#include "synthetic_holdings.h"

#include <QStringEncoder>
#include <QStringList>
#include <array>

namespace bench {

namespace {

const std::array<QString, 8> kNames = {
    QStringLiteral("トヨタ自動車"),     QStringLiteral("三菱ＵＦＪフィナンシャル・グループ"),
    QStringLiteral("日本電信電話"),     QStringLiteral("ソフトバンク"),
    QStringLiteral("武田薬品工業"),     QStringLiteral("日本たばこ産業"),
    QStringLiteral("三井住友トラスト"), QStringLiteral("キヤノン"),
};

// A cheap, repeatable mix of the index so neighbouring rows differ.
unsigned mix(unsigned x) {
    // Unsigned arithmetic wraps, which the two multiplications rely on. 0 maps to 0, so code(0) is
    // 1300.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    return x ^ (x >> 16);
}

// 1300 to 9999, so four digits. With 8700 possible values, a large table repeats codes.
QString code(int index) {
    return QString::number(1300 + mix(index) % 8700);
}
QString shares(int index) {
    return QString::number(100 * (1 + mix(index + 1) % 30));
}
QString priceWithSeparators(int index) {
    // 150 to 60149 yen, so one comma at most: "60149" gets it at position 2 and becomes "60,149",
    // while a three-digit price starts the loop at position 0 and gets none.
    const unsigned yen = 150 + mix(index + 2) % 60000;
    QString digits = QString::number(yen);
    for (qsizetype pos = digits.size() - 3; pos > 0; pos -= 3)
        digits.insert(pos, u',');
    return digits + QStringLiteral(".") + QString::number(mix(index + 3) % 10);
}
QString dividend(int index) {
    // Counting in tenths avoids floating point: 1234 gives 123.4, and the range is 0.0 to 299.9.
    const unsigned tenths = mix(index + 4) % 3000;
    return QString::number(tenths / 10) + QStringLiteral(".") + QString::number(tenths % 10);
}

const std::array<QString, 5> kAccounts = {
    QStringLiteral("特定"),   QStringLiteral("NISA成長"),     QStringLiteral("一般"),
    QStringLiteral("旧NISA"), QStringLiteral("NISAつみたて"),
};
const std::array<QString, 8> kPayMonths = {
    QStringLiteral("6・12"),    QStringLiteral("3,9"),
    QStringLiteral("6月 12月"), QStringLiteral("3・6・9・12"),
    QStringLiteral("１２月"),   QStringLiteral("3月、9月"),
    QStringLiteral("6/12"),     QString(),
};

}  // namespace

QString brokerExportLine(int index) {
    QStringList fields;
    fields.reserve(40);
    // Each field first gets a filler from 0.0 to 99.9; those with a meaning are overwritten below.
    // The step of 41 between lines exceeds the 40 fields, so no two lines share a mix input.
    for (int f = 0; f < 40; ++f)
        fields << QString::number((mix(index * 41 + f) % 1000) / 10.0, 'f', 1);
    fields[0] = QStringLiteral("特定");
    fields[1] = QStringLiteral("国内株式");
    fields[4] = code(index);
    fields[5] = kNames[mix(index + 5) % kNames.size()];
    fields[8] = shares(index);
    // join does not quote, so the price brings its own quotes: without them the comma in 12,345.6
    // would split it in two and shift the dividend away from field 35.
    fields[10] = QStringLiteral("\"") + priceWithSeparators(index) + QStringLiteral("\"");
    fields[35] = dividend(index);
    return fields.join(u',');
}

QByteArray brokerExportCp932(int lines) {
    QStringList header;
    for (int f = 0; f < 40; ++f)
        header << QStringLiteral("項目%1").arg(f);
    QString text = header.join(u',') + QStringLiteral("\r\n");
    QByteArray out;
    QStringEncoder encoder("CP932");
    out += encoder.encode(text);
    for (int i = 0; i < lines; ++i)
        out += encoder.encode(brokerExportLine(i) + QStringLiteral("\r\n"));
    return out;
}

QByteArray holdingsListCp932(int holdings) {
    // A count; it hides the array of the same name at namespace scope.
    constexpr int kAccounts = 4;
    const QString header = QStringLiteral(
        "銘柄コード,銘柄名称,保有株数,売却注文中,取得単価,現在値,取得金額,評価額,評価損益\r\n");
    QStringEncoder encoder("CP932");
    QByteArray out = encoder.encode(QStringLiteral("\r\n保有証券一覧\r\n\r\n"));
    const auto account = [&](const QString& section) {
        out += encoder.encode(section +
                              QStringLiteral("合計\r\n評価額合計,評価損益合計\r\n"
                                             "153150,+23150\r\n\r\n") +
                              section + QStringLiteral("\r\n"));
    };
    for (int a = 0; a < kAccounts; ++a) {
        account(QStringLiteral("株式（特定預り%1）").arg(a));
        out += encoder.encode(header);
        // Integer division makes one section end where the next begins: 10 holdings split as 0-1,
        // 2-4, 5-6 and 7-9. With fewer than four, some sections have only their header.
        for (int i = holdings * a / kAccounts; i < holdings * (a + 1) / kAccounts; ++i) {
            const QString line =
                QStringLiteral("\"%1\",\"%2\",%3,,\"%4\",2600,250000,260000,+10000\r\n")
                    .arg(code(i), kNames[mix(i + 5) % kNames.size()], shares(i),
                         priceWithSeparators(i));
            out += encoder.encode(line);
        }
        out += "\r\n";
    }
    account(QStringLiteral("投資信託（金額/特定預り）"));
    out += encoder.encode(QStringLiteral(
        "ファンド名,保有口数,売却注文中,取得単価,基準価額,取得金額,評価額,評価損益,"
        "分配金受取方法\r\n"
        "\"架空ファンド\",200000口,,10000,11000,200000,220000,+20000,再投資\r\n\r\n"));
    return out;
}

namespace {

// The accounts of the second broker's all holdings, as its 口座 names them.
const std::array<QString, 4> kDownloadAccounts = {QStringLiteral("特定"), QStringLiteral("一般"),
                                                  QStringLiteral("NISA成長投資枠"),
                                                  QStringLiteral("旧NISA")};

// A number of yen with thousands separators.
QString yenWithSeparators(unsigned yen) {
    QString digits = QString::number(yen);
    // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567 and
    // then 1,234,567.
    for (qsizetype pos = digits.size() - 3; pos > 0; pos -= 3)
        digits.insert(pos, u',');
    return digits;
}

// The fields after the price of a line of all holdings, as the broker writes them.
QString allHoldingsRest(int index) {
    // Offset 6 also gives the present price in japaneseStocksCp932, so the two downloads agree on
    // it.
    const unsigned now = 150 + mix(index + 6) % 60000;
    return QStringLiteral(
               "\"円\",\"%1\",\"円\",\"2026/09/25\",\"-\",\"+%2\",\"円\",\"%3\",\"-\","
               "\"+%4\",\"+%5.%6\"")
        .arg(yenWithSeparators(now))
        .arg(mix(index + 7) % 100)
        .arg(yenWithSeparators(now * 100))
        .arg(yenWithSeparators(mix(index + 8) % 100000))
        .arg(mix(index + 9) % 30)
        .arg(mix(index + 10) % 100);
}

}  // namespace

QByteArray allHoldingsCp932(int holdings) {
    QStringEncoder encoder("CP932");
    QByteArray out = encoder.encode(QStringLiteral(
        "\"■資産合計欄\"\r\n\"資産合計[円]\",\"評価損益[円]\",\"評価損益[％]\"\r\n"
        "\"3,456,789\",\"+234,567\",\"+7.28\"\r\n\r\n\"■ 保有商品詳細 (すべて）\"\r\n\r\n"
        "\"種別\",\"銘柄コード・ティッカー\",\"銘柄\",\"口座\",\"保有数量\",\"［単位］\","
        "\"平均取得価額\",\"［単位］\",\"現在値\",\"［単位］\",\"現在値(更新日)\",\"(参考為替)\","
        "\"前日比\",\"［単位］\",\"時価評価額[円]\",\"時価評価額[外貨]\",\"評価損益[円]\","
        "\"評価損益[％]\"\r\n"));
    // The account index i * 4 / holdings stays within 0 to 3 as i < holdings, and an empty list
    // never divides. The cut differs from that of japaneseStocksCp932: of 10 holdings, holding 2
    // is in the first account here and in the second there.
    for (int i = 0; i < holdings; ++i) {
        // Seven fields here and the eleven of allHoldingsRest make the 18 of the header. %6 stands
        // outside quotes because that text quotes its own fields.
        const QString line =
            QStringLiteral("\"国内株式\",\"%1\",\"%2\",\"%3\",\"%4\",\"株\",\"%5\",%6\r\n")
                .arg(code(i), kNames[mix(i + 5) % kNames.size()],
                     kDownloadAccounts[i * 4 / holdings], shares(i), priceWithSeparators(i),
                     allHoldingsRest(i));
        out += encoder.encode(line);
    }
    const QString rest = allHoldingsRest(0);
    out += encoder.encode(
        QStringLiteral("\"投資信託\",\"-\",\"架空インデックス\",\"NISAつみたて投資枠\",\"12,345\","
                       "\"口\",\"15,000\",") +
        rest +
        QStringLiteral("\r\n\"米国株式\",\"FICT\",\"架空社\",\"特定\",\"10\",\"株\",\"150.25\",") +
        rest + QStringLiteral("\r\n\r\n\"■参考為替レート\"\r\n\"米ドル\",\"150.25\"\r\n"));
    return out;
}

QByteArray japaneseStocksCp932(int holdings) {
    constexpr int kAccountCount = 4;
    const std::array<QString, kAccountCount> titles = {
        QStringLiteral("■特定口座"), QStringLiteral("■一般口座"), QStringLiteral("■NISA成長投資枠"),
        QStringLiteral("■旧NISA口座")};
    QStringEncoder encoder("CP932");
    QByteArray out = encoder.encode(QStringLiteral(
        "■現在の評価額合計［円］,\"3,456,789\"\r\n■評価損益合計［円］,\"+234,567\"\r\n"
        "■前日比合計［円］,\"+2,345\"\r\n\r\n"));
    const QString header = QStringLiteral(
        "銘柄コード,銘柄名,保有数量［株］,執行中［株］,(内訳\u3000通常数量[株]),"
        "(内訳\u3000積立数量[株]),平均取得価額［円］,取得総額［円］,現在値［円］,"
        "現在値（前日比）［円］,時価評価額［円］,評価損益［％］\r\n");
    for (int a = 0; a < kAccountCount; ++a) {
        out += encoder.encode(titles[a] + QStringLiteral("\r\n\r\n") + header);
        for (int i = holdings * a / kAccountCount; i < holdings * (a + 1) / kAccountCount; ++i) {
            const unsigned now = 150 + mix(i + 6) % 60000;
            // %3 appears twice: the whole quantity is also given as the ordinary part, with 0 for
            // the accumulated part.
            const QString line =
                QStringLiteral("%1,%2,%3,0,%3,0,\"%4\",\"%5\",\"%6\",+%7,\"%8\",+%9\r\n")
                    .arg(code(i), kNames[mix(i + 5) % kNames.size()], shares(i),
                         priceWithSeparators(i), yenWithSeparators(mix(i + 8) % 10000000),
                         yenWithSeparators(now), QString::number(mix(i + 7) % 100),
                         yenWithSeparators(now * 100), QString::number(mix(i + 9) % 30));
            out += encoder.encode(line);
        }
        // sliced(1) drops the ■, so the name column reads 特定口座合計 behind an empty code. The runs of
        // commas put the totals at fields 7 and 10, counted from 0, and keep the line at 12
        // fields.
        out += encoder.encode(QStringLiteral(",") + titles[a].sliced(1) +
                              QStringLiteral("合計,,,,,,\"1,234,567\",,,\"1,300,000\",\r\n\r\n"));
    }
    return out;
}

void fillGrid(holdings::HoldingsGrid& grid, int rows) {
    // One row more than the holdings, for the header in row 0, which is not written here.
    grid.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        const int i = r - 1;
        grid.setCells(holdings::kColNumber, r, QString::number(r));
        grid.setCells(holdings::kColCode, r, code(i));
        grid.setCells(holdings::kColName, r, kNames[mix(i + 5) % kNames.size()]);
        grid.setCells(holdings::kColShares, r, shares(i));
        grid.setCells(holdings::kColUnitPrice, r, priceWithSeparators(i));
        grid.setCells(holdings::kColDividendPerShare, r, dividend(i));
    }
}

void fillAccountsAndPayMonths(holdings::HoldingsGrid& grid) {
    for (int r = 1; r < grid.RowCount(); ++r) {
        // The row number decides, not the stock in the row, so a sorted table gets the same
        // accounts from top to bottom. For m = 203, 203 % 5 = 3 gives 旧NISA, 203 % 100 is not 0,
        // and 203 / 8 = 25 with 25 % 8 = 1 gives "3,9".
        const unsigned m = mix(r + 6);
        grid.setCells(holdings::kColAccount, r, kAccounts[m % kAccounts.size()]);
        grid.setCells(
            holdings::kColPayMonths, r,
            m % 100 == 0 ? QStringLiteral("未定") : kPayMonths[(m / 8) % kPayMonths.size()]);
    }
}

}  // namespace bench
