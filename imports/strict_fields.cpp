/*
 * Turns the spans that StrictFieldReader finds into strings of their own, folding quotes only
 * here.
 */
#include "strict_fields.h"

namespace imports {

using strict_fields_detail::kComma;
using strict_fields_detail::kQuote;

QString strictFieldText(QStringView line, const FieldSpan& field, bool dropCommas) {
    // The span's offsets count from the start of the line it was read from, so line must be that
    // text.
    const QStringView raw = line.sliced(field.begin, field.end - field.begin);
    if (!field.doubledQuotes && !(dropCommas && raw.contains(kComma)))
        return raw.toString();
    // The text can only shrink, so raw's size is enough: 1,234 without commas fills 5 of 6
    // units... truncate cuts the unwritten rest.
    QString text(raw.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype length = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char16_t c = raw[i].unicode();
        if (dropCommas && c == kComma)
            continue;
        out[length++] = c;
        // Inside a quoted field every quote comes doubled; keep the first of the pair.
        if (field.doubledQuotes && c == kQuote)
            ++i;
    }
    text.truncate(length);
    return text;
}

QStringList splitStrictFields(QStringView line) {
    QStringList fields;
    StrictFieldReader reader = fieldReaderOf(line);
    FieldSpan field;
    // An empty line gives an empty list.
    while (reader.next(field))
        fields.append(strictFieldText(line, field, false));
    return fields;
}

}  // namespace imports
