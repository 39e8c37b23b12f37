#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "textio/text_decoding.h"
#include "window_fixture.h"

// What the tests of the window's desktop habits (undo, the question at close, keys,
// clipboard, drops) share: a table to start from, exports, keys and drops as a user
// makes them.

// A holdings file of four holdings, not yet calculated, in UTF-8 with a byte-order mark.
inline QByteArray startTableBytes() {
    return QStringLiteral(
               "\uFEFF,銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,\r\n"
               "1,7203,トヨタ自動車,100,\"2,500\",60,,,,\r\n"
               "2,9432,日本電信電話,1000,150,5.2,,,,\r\n"
               "3,8306,三菱ＵＦＪ,200,\"1,200\",41,,,,\r\n"
               "4,2914,日本たばこ産業,50,\"3,800\",194,,,,memo\r\n")
        .toUtf8();
}

// A holdings file of three holdings, not yet calculated, with their accounts (one in
// NISA, one with none) and pay months (one with none): 100 x 50, 1000 x 20 and 3 x 1001.
inline QByteArray tableWithAccountsBytes() {
    return QStringLiteral(
               "\uFEFF,銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,,口座,"
               "入金月\r\n"
               "1,1001,架空自動車,100,2000,50,,,,,NISA,6・12\r\n"
               "2,1002,架空電機,1000,800,20,,,,,特定,3・9\r\n"
               "3,1003,架空製薬,3,1000,1001,,,,,,\r\n")
        .toUtf8();
}

// A broker export in code page 932: a header line, then one line per holding of (code,
// name, shares, price, dividend per share); with `totalLine`, a last line that lacks the
// fields, as a total line does.
inline QByteArray brokerExportBytes(const QList<QStringList>& holdings, bool totalLine = false) {
    QString text = QStringLiteral("header\r\n");
    for (const QStringList& holding : holdings)
        text += exportLine(holding) + QStringLiteral("\r\n");
    if (totalLine)
        text += exportLine({QStringLiteral("合計")}, 6) + QStringLiteral("\r\n");
    return textio::encodeCodePage932(text);
}

// A 保有証券一覧 download in code page 932, as the broker's web site gives it: one stock
// account with the holdings of (code, name, shares, price), a second with `second`, each
// after its totals block, then a fund account.
inline QByteArray holdingsListBytes(const QList<QStringList>& holdings,
                                    const QStringList& second = {}) {
    const QString header = QStringLiteral(
        "銘柄コード,銘柄名称,保有株数,売却注文中,取得単価,現在値,取得金額,評価額,評価損益");
    QStringList lines = {QStringLiteral("保有証券一覧"), QString()};
    const auto account = [&](const QString& section, const QString& header,
                             const QStringList& rows) {
        lines << section + QStringLiteral("合計") << QStringLiteral("評価額合計,評価損益合計")
              << QStringLiteral("1000,+100") << QString() << section << header << rows << QString();
    };
    QStringList rows;
    for (const QStringList& h : holdings)
        rows << QStringLiteral("\"%1\",\"%2\",%3,,%4,1,1,1,+0").arg(h[0], h[1], h[2], h[3]);
    account(QStringLiteral("株式（特定預り）"), header, rows);
    account(QStringLiteral("株式（NISA預り（成長投資枠））"), header, second);
    account(QStringLiteral("投資信託（金額/特定預り）"),
            QStringLiteral("ファンド名,保有口数,売却注文中,取得単価,基準価額,取得金額,評価額,"
                           "評価損益,分配金受取方法"),
            {QStringLiteral("\"架空ファンド\",200000口,,10000,11000,200000,220000,+2,再投資")});
    return textio::encodeCodePage932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// A ポートフォリオ一覧 download in code page 932, 個別表示: the opening lines, one stock
// section of the holdings of (code, name, shares, price), code and name in one field, and
// its totals block.
inline QByteArray portfolioBytes(const QList<QStringList>& holdings) {
    QStringList lines = {QStringLiteral("\"ポートフォリオ一覧\","),
                         QStringLiteral("\"個別表示\","),
                         QStringLiteral("\"PTS株価非表示\","),
                         QStringLiteral("\"総件数：3件\","),
                         QStringLiteral("\"選択範囲：1-3件\","),
                         QStringLiteral("\"ページ：1\","),
                         QStringLiteral("\"株式（現物/特定預り）\","),
                         QStringLiteral("\"銘柄（コード）\",\"買付日\",\"数量\",\"取得単価\","
                                        "\"現在値\",\"前日比\",\"前日比（％）\",\"損益\","
                                        "\"損益（％）\",\"評価額\",")};
    for (const QStringList& h : holdings)
        lines << QStringLiteral(
                     "\"%1 %2\",\"2025/01/06\",\"%3\",\"%4\",\"1\",\"＋1\","
                     "\"＋0.1\",\"＋1\",\"＋0.1\",\"1\",")
                     .arg(h[0], h[1], h[2], h[3]);
    lines << QStringLiteral("\"株式(現物/特定預り)合計\",")
          << QStringLiteral(
                 "\"評価額\",\"含み損益\",\"含み損益（％）\",\"前日比\",\"前日比（％）\",")
          << QStringLiteral("\"1\",\"＋1\",\"＋0.1\",\"＋1\",\"＋0.1\",")
          << QStringLiteral("\"総合計\",");
    return textio::encodeCodePage932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// The second broker's download of all holdings in UTF-8 after a byte-order mark, as a
// spreadsheet saves it: each of (code, name, shares, price) a domestic stock in a NISA
// account, and a foreign stock between them. With `shortLine`, a line too short for its
// header after them.
inline QByteArray allHoldingsBytes(const QList<QStringList>& holdings,
                                   const QString& shortLine = {}) {
    QStringList lines = {QStringLiteral("\"■資産合計欄\""),
                         QStringLiteral("\"資産合計[円]\""),
                         QStringLiteral("\"1,234,567\""),
                         QString(),
                         QStringLiteral("\"■ 保有商品詳細 (すべて）\""),
                         QString(),
                         QStringLiteral("\"種別\",\"銘柄コード・ティッカー\",\"銘柄\",\"口座\","
                                        "\"保有数量\",\"［単位］\",\"平均取得価額\",\"［単位］\"")};
    for (const QStringList& h : holdings) {
        lines << QStringLiteral(
                     "\"国内株式\",\"%1\",\"%2\",\"NISA成長投資枠\",\"%3\",\"株\","
                     "\"%4\",\"円\"")
                     .arg(h[0], h[1], h[2], h[3]);
        if (lines.size() == 8)
            lines << QStringLiteral(
                "\"米国株式\",\"FICT\",\"架空海外\",\"特定\",\"10\",\"株\","
                "\"150.25\",\"USD\"");
    }
    if (!shortLine.isEmpty())
        lines << shortLine;
    lines << QString() << QStringLiteral("\"■参考為替レート\"");
    return "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8();
}

// The second broker's download of Japanese stocks in code page 932, as the broker writes
// it: (code, name, shares, price) in one NISA account, after its title and before its
// totals line, unquoted.
inline QByteArray japaneseStocksBytes(const QList<QStringList>& holdings) {
    QStringList lines = {QStringLiteral("■現在の評価額合計［円］,\"1,234,567\""), QString(),
                         QStringLiteral("■NISA成長投資枠"), QString(),
                         QStringLiteral("銘柄コード,銘柄名,保有数量［株］,執行中［株］,"
                                        "(内訳\u3000通常数量[株]),(内訳\u3000積立数量[株]),"
                                        "平均取得価額［円］,取得総額［円］")};
    for (const QStringList& h : holdings)
        lines << QStringLiteral("%1,%2,\"%3\",0,0,0,\"%4\",1").arg(h[0], h[1], h[2], h[3]);
    lines << QStringLiteral(",,,,,,NISA成長投資枠合計,1");
    return textio::encodeCodePage932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Holdings of (code, name, shares, price) for a download without dividends: two codes of
// startTableBytes(), one of them twice, and a new one.
inline QList<QStringList> fourHoldingsToDownload() {
    return {{"7203", QStringLiteral("架空自動車"), "200", "2500"},
            {"130A", QStringLiteral("架空新興"), "300", "100"},
            {"9432", QStringLiteral("架空電信"), "1000", "150"},
            {"7203", QStringLiteral("架空自動車"), "100", "2600"}};
}

// Holdings of (code, name, shares, price) held at the second broker: a code of
// startTableBytes() and of fourHoldingsToDownload(), and a new one.
inline QList<QStringList> twoHoldingsElsewhere() {
    return {{"7203", QStringLiteral("架空自動車"), "50", "2,680.50"},
            {"4502", QStringLiteral("架空薬品"), "10", "4,500"}};
}

inline QList<QStringList> threeHoldings() {
    return {{"6758", QStringLiteral("ソニーグループ"), "100", "\"12,000\"", "100"},
            {"7974", QStringLiteral("任天堂"), "10", "8000", "200"},
            {"9984", QStringLiteral("ソフトバンクグループ"), "30", "7000", "44"}};
}

// Presses a key where the keyboard focus is, as a user does: to the cell editor while
// it is open, to the grid otherwise.
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Without a window manager nothing gives the window the keyboard back after a modal
    // box or dialog: the focus may stay with a widget of the hidden dialog. A user would
    // click the window.
    if (!QApplication::activeModalWidget()) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && qobject_cast<TForm1*>(w) && QApplication::activeWindow() != w) {
                w->activateWindow();
                (void)QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
            }
        }
    }
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : QApplication::activeWindow(), key, modifiers);
}

// Makes the cell current as a user would: a click, unless it is current already (a
// click on the current cell opens the editor).
inline void selectCell(StringGridView& view, int col, int row) {
    if (view.grid().current() != holdings::GridCoord{col, row})
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                          view.cellRect(col, row).center());
}

// Ends a drag of `urls` over the middle of `target`, as a file manager's drag ends: the
// drag enters, then drops; then lets what the drop started run. Returns whether the
// window took the drop.
inline bool dropUrls(QWidget* target, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint pos = target->rect().center();
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(target, &drop);
    // What the drop started once it ended.
    QCoreApplication::processEvents();
    return drop.isAccepted();
}
