#include "comma_text.h"

namespace holdings {

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kComma = u',';

bool isBlankOrControl(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

bool needsQuoting(const QString& text) {
    for (QChar c : text) {
        if (isBlankOrControl(c) || c == kQuote || c == kComma)
            return true;
    }
    return false;
}

void appendQuoted(QString& out, const QString& text) {
    out += kQuote;
    for (QChar c : text) {
        if (c == kQuote)
            out += kQuote;
        out += c;
    }
    out += kQuote;
}

// Reads a quoted field starting at the opening quote `pos`; returns the position
// after the closing quote, or the end of the line when there is none.
qsizetype readQuotedField(QStringView line, qsizetype pos, QString& field) {
    ++pos;
    while (pos < line.size()) {
        if (line[pos] == kQuote) {
            if (pos + 1 < line.size() && line[pos + 1] == kQuote) {
                field += kQuote;
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        const qsizetype runEnd = line.indexOf(kQuote, pos);
        const qsizetype stop = runEnd < 0 ? line.size() : runEnd;
        field += line.sliced(pos, stop - pos);
        pos = stop;
    }
    return pos;
}

qsizetype skipBlanks(QStringView line, qsizetype pos) {
    while (pos < line.size() && isBlankOrControl(line[pos]))
        ++pos;
    return pos;
}

}  // namespace

QString formatCommaText(std::span<const QString> texts) {
    QString out;
    qsizetype size = 0;
    for (const QString& t : texts)
        size += t.size() + 3;
    out.reserve(size);
    bool first = true;
    for (const QString& text : texts) {
        if (!first)
            out += kComma;
        first = false;
        if (needsQuoting(text))
            appendQuoted(out, text);
        else
            out += text;
    }
    return out;
}

QStringList parseCommaText(QStringView line) {
    // A NUL ends the line: nothing after it is read.
    if (const qsizetype nul = line.indexOf(QChar(u'\0')); nul >= 0)
        line = line.first(nul);

    QStringList fields;
    // Room for a table row's ten fields and a trailing empty one: growing the list
    // field by field cost more than reading the fields when a large file is loaded.
    fields.reserve(11);
    qsizetype pos = skipBlanks(line, 0);
    while (pos < line.size()) {
        QString field;
        if (line[pos] == kQuote) {
            pos = readQuotedField(line, pos, field);
        } else {
            const qsizetype start = pos;
            while (pos < line.size() && line[pos] != kComma && line[pos].unicode() > 32)
                ++pos;
            field = line.sliced(start, pos - start).toString();
        }
        fields.append(std::move(field));
        pos = skipBlanks(line, pos);
        if (pos < line.size() && line[pos] == kComma) {
            if (pos == line.size() - 1)
                fields.append(QString());
            pos = skipBlanks(line, pos + 1);
        }
    }
    return fields;
}

}  // namespace holdings
