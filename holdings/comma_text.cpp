/*
 * Converts between a row's texts and one line of comma text, leaving the quoting rules to the
 * shared templates.
 */
#include "comma_text.h"

namespace holdings {

QString formatCommaText(std::span<const QString> texts) {
    QString out;
    qsizetype size = 0;
    // Three more units cover a comma and two quotes; doubled inner quotes can still make the
    // string grow.
    for (const QString& t : texts)
        size += t.size() + 3;
    out.reserve(size);
    bool first = true;
    for (const QString& text : texts) {
        // An empty first text leaves out empty, yet its comma is still due.
        if (!first)
            out += u',';
        first = false;
        const auto* data = reinterpret_cast<const char16_t*>(text.constData());
        appendCommaField(out, data, data + text.size());
    }
    return out;
}

QStringList parseCommaText(QStringView line) {
    QStringList fields;
    // Room for a table row's ten fields and a trailing empty one.
    fields.reserve(11);
    const char16_t* data = line.utf16();
    forEachCommaField(data, data + line.size(),
                      [&](const char16_t* begin, const char16_t* end, bool fold) {
                          // Folding only shortens, so the raw length suffices: a""b takes 4 units,
                          // then is cut to 3.
                          QString field(end - begin, Qt::Uninitialized);
                          char16_t* out = reinterpret_cast<char16_t*>(field.data());
                          field.truncate(copyCommaField(begin, end, fold, out) - out);
                          fields.append(std::move(field));
                      });
    return fields;
}

}  // namespace holdings
