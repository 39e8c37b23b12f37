#include "export_layout.h"

#include "strict_fields.h"
#include "textio/file_reading.h"
#include "textio/user_error.h"

namespace imports {

bool isBlankLine(QStringView line) {
    StrictFieldReader reader = fieldReaderOf(line);
    FieldSpan field;
    while (reader.next(field)) {
        // A doubled quote stands for a quote, which is no blank: the raw text will do.
        if (!line.sliced(field.begin, field.end - field.begin).trimmed().isEmpty())
            return false;
    }
    return true;
}

ExportLayout layoutOfFirstLine(QStringView line) {
    StrictFieldReader reader = fieldReaderOf(line);
    FieldSpan field;
    if (!reader.next(field))
        return ExportLayout::Positional;
    const QString first = strictFieldText(line, field, false).trimmed();
    if (first == u"保有証券一覧")
        return ExportLayout::HoldingsList;
    if (first == u"ポートフォリオ一覧")
        return ExportLayout::Portfolio;
    if (first == u"■資産合計欄")
        return ExportLayout::AllHoldings;
    if (first == u"■現在の評価額合計［円］")
        return ExportLayout::JapaneseStocks;
    return ExportLayout::Positional;
}

ExportLayout readExportLayout(const textio::FileBytes& file) {
    // The first line is near the start: a large file's first chunk need not be read whole.
    constexpr qsizetype kChunkBytes = 64 * 1024;
    ExportLayout layout = ExportLayout::Positional;
    try {
        textio::readTextLinesWhile(file, kChunkBytes, [&layout](qsizetype, QStringView line) {
            if (isBlankLine(line))
                return true;
            layout = layoutOfFirstLine(line);
            return false;
        });
    } catch (const textio::UserError&) {
        return ExportLayout::Positional;
    }
    return layout;
}

}  // namespace imports
