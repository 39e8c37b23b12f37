#include <QFontDatabase>
#include <QFontMetrics>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

#include "cell_text_width.h"
#include "window_fixture.h"

namespace {

const QString kNumberCharacters = QStringLiteral("0123456789,.-+%");

// Every text of one or two of the characters numbers are written with, every digit run
// of three, then random texts of them up to 60 long and a few very long ones.
QStringList numberTexts() {
    QStringList texts;
    for (const QChar a : kNumberCharacters) {
        texts << QString(a);
        for (const QChar b : kNumberCharacters)
            texts << QString(a) + b;
    }
    for (int n = 0; n < 1000; ++n)
        texts << QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
    QRandomGenerator random(20261214);
    for (int i = 0; i < 3000; ++i) {
        QString text;
        const int length = 4 + random.bounded(57);
        // Half of them digits alone, the others with signs among the digits.
        const int from = i % 2 ? 10 : static_cast<int>(kNumberCharacters.size());
        for (int k = 0; k < length; ++k)
            text += kNumberCharacters.at(random.bounded(from));
        texts << text;
    }
    texts << QString(4096, u'8') << QString(4097, u'1') << QString(100000, u'0')
          << QString(4096, u',');
    return texts;
}

}  // namespace

// Fitting the columns measures every cell; the shortcuts must give exactly what
// measuring each cell gives.
class CellTextWidthTest : public WindowFixture {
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

    // Fonts differ in how they kern digits and signs, or in whether they lay them out in
    // one run at all: in each installed family the widths are what measuring gives.
    void numbersInEveryInstalledFamilyAddUpToTheirMeasuredWidth() {
        QStringList texts;
        for (const QString& text : numberTexts()) {
            if (text.size() <= 2 || qHash(text) % 5 == 0)
                texts << text;
        }
        for (const QString& family : QFontDatabase::families()) {
            const QFont font(family, 11);
            const QFontMetrics metrics(font);
            CellTextWidth width(
                font, [&](const QString& text) { return metrics.horizontalAdvance(text); });
            for (const QString& text : texts) {
                if (width(text) != metrics.horizontalAdvance(text))
                    QFAIL(qPrintable(family + QStringLiteral(": ") + text));
            }
        }
    }

    void fontsWithSpacingAreMeasured() {
        QFont font = QApplication::font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        const QFontMetrics metrics(font);
        CellTextWidth width(font,
                            [&](const QString& text) { return metrics.horizontalAdvance(text); });
        QVERIFY(!width.addsUp(u"0"));
        for (const QString& run : {QStringLiteral("1"), QStringLiteral("123456")})
            QCOMPARE(width(run), metrics.horizontalAdvance(run));
    }

    void otherTextsAreMeasuredOnceEach() {
        QStringList asked;
        CellTextWidth width(QApplication::font(), [&](const QString& text) {
            asked << text;
            return static_cast<int>(text.size()) * 7;
        });
        const QStringList texts = {"a", "1 234", "a", "(5)", "1 234", QStringLiteral("銘柄"), "a"};
        for (const QString& text : texts)
            QCOMPARE(width(text), static_cast<int>(text.size()) * 7);
        QCOMPARE(asked, (QStringList{"a", "1 234", "(5)", QStringLiteral("銘柄")}));
    }

    void theWindowFitsColumnsAsMeasuringEveryCellWould() {
        QString table = QStringLiteral("\uFEFF,銘柄No,銘柄,保有株数,取得単価,予想1株配当\r\n");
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
            int widest = grid.DefaultColWidth();
            for (int r = 0; r < grid.RowCount(); ++r) {
                if (!grid.Cells(c, r).isEmpty())
                    widest = std::max(widest, gridView()->textWidth(grid.Cells(c, r).toString()));
            }
            QCOMPARE(grid.ColWidths(c), widest + 10);
        }
    }
};

QTEST_MAIN(CellTextWidthTest)
#include "cell_text_width_test.moc"
