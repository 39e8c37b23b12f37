#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTest>

#include "cell_text_width.h"
#include "number_texts.h"

// Fitting the columns measures every cell; the shortcuts must give exactly what
// measuring each cell gives, in whatever font.
class CellTextWidthTest : public QObject {
    Q_OBJECT

private slots:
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
};

QTEST_MAIN(CellTextWidthTest)
#include "cell_text_width_test.moc"
