#include "json_text.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <string>
#include <vector>

namespace cli {
namespace {

// What the table's output was before it was written row by row, and must stay.
std::string qtJson(const std::vector<QStringList>& rows) {
    QJsonArray table;
    for (const QStringList& cells : rows)
        table.append(QJsonArray::fromStringList(cells));
    return QJsonDocument(table).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

QString unit(char16_t u) {
    return QString(QChar(u));
}

// Texts at every edge of the escapes: each control, the ASCII signs, characters of one to
// four bytes in UTF-8, the non-characters at the end of the planes, and surrogates
// without their pair, alone, first and last.
std::vector<QString> trickyTexts() {
    std::vector<QString> texts = {
        QString(),
        QStringLiteral("架空自動車 \"一号\" \\ / 100,5"),
        QStringLiteral("\u00E9\u07FF\u0800\u3000\uFFFD\uFEFF\u2028\u2029"),
        unit(0x7F) + unit(0x80) + unit(0x9F) + unit(0xA0),
        unit(0xFFFE) + unit(0xFFFF) + unit(0xFDD0),
        QStringLiteral("\U0001F600\U0010FFFF\U00010000"),
        unit(0xD83D),
        unit(0xDE00) + QStringLiteral("a"),
        QStringLiteral("a") + unit(0xD83D),
        unit(0xDE00) + unit(0xD83D),
        unit(0xD83D) + unit(0xD83D) + unit(0xDE00),
    };
    QString controls;
    for (char16_t u = 0; u < 0x20; ++u)
        controls += QChar(u);
    texts.push_back(controls);
    QString ascii;
    for (char16_t u = 0x20; u < 0x80; ++u)
        ascii += QChar(u);
    texts.push_back(ascii);
    return texts;
}

TEST(JsonText, StringsAreWrittenAsQtWritesThem) {
    for (const QString& text : trickyTexts()) {
        std::string fromText;
        appendJsonString(text, fromText);
        const std::string qt = qtJson({{text}});
        EXPECT_EQ("[[" + fromText + "]]\n", qt) << text.toStdString();
        // Valid UTF-8 comes out as the same bytes; UTF-8 cannot hold a lone surrogate.
        if (text == QString::fromUtf8(text.toUtf8())) {
            std::string fromUtf8;
            appendJsonString(text.toStdString(), fromUtf8);
            EXPECT_EQ(fromUtf8, fromText) << text.toStdString();
        }
    }
}

TEST(JsonText, RowsMakeTheArrayOfTheTable) {
    const std::vector<QString> texts = trickyTexts();
    holdings::HoldingsGrid grid;
    grid.setRowCount(3);
    std::vector<QStringList> rows(3);
    for (int r = 0; r < 3; ++r) {
        for (holdings::GridColumn c : holdings::kGridColumns) {
            const QString& text = texts[(r * 10 + c) % texts.size()];
            grid.setCells(c, r, text);
            rows[r] << text;
        }
    }
    std::string fromGrid;
    const holdings::FileCells fileCells(grid);
    for (int r = 0; r < 3; ++r)
        appendJsonRow(fileCells, r, fromGrid);
    EXPECT_EQ(fromGrid + std::string(kJsonTableEnd), qtJson(rows));

    // The cells of a holdings file's line: the fields of the line, empty ones a blank.
    holdings::Utf8Cells cells;
    cells.read("1,\"架空 \"\"銀行\"\"\",,a\\b\tc");
    std::string fromCells;
    appendJsonUtf8Row(0, cells, holdings::kBasicFieldCount, fromCells);
    appendJsonUtf8Row(1, cells, holdings::kBasicFieldCount, fromCells);
    const QStringList line = {"1", "架空 \"銀行\"", " ", "a\\b", "c", "", "", "", "", ""};
    EXPECT_EQ(fromCells + std::string(kJsonTableEnd), qtJson({line, line}));
}

}  // namespace
}  // namespace cli
