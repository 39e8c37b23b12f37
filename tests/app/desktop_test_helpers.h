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
