// Comma text: reading any line, and writing any texts so that they read back.
#include <QStringList>
#include <vector>

#include "fuzz_support.h"
#include "holdings/comma_text.h"
#include "holdings/holdings_grid.h"

namespace {

const QString kSingleBlank = QStringLiteral(" ");

// A row holds the first twelve fields, an empty one as a single blank, and nothing else.
void checkRowOfLine(QStringView line, const QStringList& fields) {
    const holdings::GridRow row = holdings::rowFromCommaText(line);
    for (holdings::GridColumn col : holdings::kGridColumns) {
        if (col < fields.size()) {
            const QString& field = fields[col];
            fuzz::require(row[col] == (field.isEmpty() ? kSingleBlank : field),
                          "a field lands in its column by the add rule");
        } else {
            fuzz::require(row[col].isEmpty(), "columns without a field stay empty");
        }
    }
    holdings::HoldingsGrid grid;
    grid.setRowCommaText(2, line);
    fuzz::require(grid.rowTexts(2) == row, "the grid reads a line as rowFromCommaText does");
}

// Texts without NUL, the line terminator, come back from their own comma text; a
// single empty text is an empty line, which holds no field.
void checkTextsRoundTrip(const QString& text) {
    const QStringList texts = text.split(QChar(u'\0'));
    if (texts.size() == 1 && texts[0].isEmpty())
        return;
    const std::vector<QString> written(texts.begin(), texts.end());
    const QString line = holdings::formatCommaText(written);
    fuzz::require(holdings::parseCommaText(line) == texts, "written texts read back unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::textOf(fuzz::bytesOf(data, size));
    const QStringList fields = holdings::parseCommaText(text);
    checkRowOfLine(text, fields);
    checkTextsRoundTrip(text);
    return 0;
}
