/*
 * Opens the main window and compares widths added up from characters with widths measured
 * directly. One test puts number texts through CellTextWidth in the grid's font; the other loads
 * 2000 generated rows and works out the width of each column again, cell by cell. Both open the
 * window first, because the font and the fitted widths come from its grid.
 */
#include <QFontMetrics>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

#include "cell_text_width.h"
#include "number_texts.h"
#include "window_fixture.h"

// The window fits its columns with the shortcuts of cell_text_width.h: in the grid's
// font they give exactly what measuring each cell gives.
class ColumnFittingTest : public WindowFixture {
    Q_OBJECT

private slots:
    void init() { startInFreshFolder(); }
    void cleanup() { removeWindowAndFolder(); }

    void numbersInTheGridFontAddUpToTheirMeasuredWidth() {
        openWindow();
        const QFontMetrics metrics(gridView()->font());
        CellTextWidth width(gridView()->font(),
                            [&](const QString& text) { return metrics.horizontalAdvance(text); });
        // The grid's font is one whose digits and signs the shortcut can add up.
        QVERIFY(width.addsUp(kNumberCharacters));
        for (const QString& text : numberTexts())
            QCOMPARE(width(text), metrics.horizontalAdvance(text));
    }

    void theWindowFitsColumnsAsMeasuringEveryCellWould() {
        QString table = QStringLiteral("\uFEFF,銘柄No,銘柄,保有株数,取得単価,予想1株配当\r\n");
        // The fixed seed gives the same numbers in each run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (int r = 1; r <= 2000; ++r) {
            table += QStringLiteral("%1,%2,%3,%4,\"%5\",%6\r\n")
                         .arg(r)
                         .arg(random.bounded(100000000))
                         .arg(r % 3 ? QStringLiteral("トヨタ") : QStringLiteral("1111111111111"))
                         .arg(QString(1 + random.bounded(12), QChar(u'0' + random.bounded(10))))
                         .arg(random.bounded(1000000) / 10.0, 0, 'f', 1)
                         .arg(random.bounded(99));
        }
        writeBytes(holdingsPath(), table.toUtf8());

        openWindow();
        const holdings::HoldingsGrid& grid = this->grid();
        QCOMPARE(grid.RowCount(), 2001);
        for (holdings::GridColumn c : holdings::kGridColumns) {
            // Starting from the default width sets a lower limit: a column whose texts are all
            // narrower is expected at the default plus 10. Row 0, the headings, counts like the
            // other rows, and empty cells are skipped.
            int widest = grid.DefaultColWidth();
            for (int r = 0; r < grid.RowCount(); ++r) {
                if (!grid.Cells(c, r).isEmpty())
                    widest = std::max(widest, gridView()->textWidth(grid.Cells(c, r).toString()));
            }
            QCOMPARE(grid.ColWidths(c), widest + 10);
        }
    }
};

QTEST_MAIN(ColumnFittingTest)
#include "column_fitting_test.moc"
