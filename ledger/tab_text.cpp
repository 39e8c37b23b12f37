#include "tab_text.h"

#include <utility>

namespace ledger {

namespace {

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

bool isUnstorable(QChar c) {
    return c == u'\r' || c == u'\n' || c == u'\0';
}

QString withoutUnstorable(QString text) {
    text.removeIf(isUnstorable);
    return text;
}

// Reads the quoted part of a cell that starts at text[i] == '"'. On success appends it
// to `cell`, sets `i` past the closing quote and returns true; returns false, leaving
// both alone, when the quote is never closed.
bool readQuoted(QStringView text, qsizetype& i, QString& cell) {
    QString quoted;
    for (qsizetype j = i + 1; j < text.size(); ++j) {
        if (text[j] != u'"') {
            quoted += text[j];
        } else if (j + 1 < text.size() && text[j + 1] == u'"') {
            quoted += u'"';
            ++j;
        } else {
            cell += quoted;
            i = j + 1;
            return true;
        }
    }
    return false;
}

}  // namespace

TabTable parseTabText(QStringView text) {
    TabTable rows;
    QStringList row;
    QString cell;
    qsizetype i = 0;
    bool cellStart = true;
    while (i < text.size()) {
        const QChar c = text[i];
        if (cellStart && c == u'"' && readQuoted(text, i, cell)) {
            cellStart = false;
            continue;
        }
        cellStart = false;
        if (c == u'\t') {
            row << withoutUnstorable(std::exchange(cell, {}));
            cellStart = true;
            ++i;
        } else if (isLineBreak(c)) {
            row << withoutUnstorable(std::exchange(cell, {}));
            rows.push_back(std::exchange(row, {}));
            cellStart = true;
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
        } else {
            cell += c;
            ++i;
        }
    }
    // A last row without a line break; a text that ended with one has nothing left.
    if (!cellStart || !row.isEmpty()) {
        row << withoutUnstorable(cell);
        rows.push_back(row);
    }
    return rows;
}

QString formatTabText(const TabTable& rows) {
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += u'\t';
            const QString& cell = row[c];
            const bool quoted = cell.contains(u'\t') || cell.contains(u'"') ||
                                cell.contains(u'\r') || cell.contains(u'\n');
            if (!quoted) {
                text += cell;
                continue;
            }
            text += u'"';
            text += QString(cell).replace(u'"', QStringLiteral("\"\""));
            text += u'"';
        }
        text += u'\n';
    }
    return text;
}

}  // namespace ledger
