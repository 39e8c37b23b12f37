#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Numbers as cells hold them, for the tests that the widths cell_text_width.h adds up
// are the widths that measuring gives.

inline const QString kNumberCharacters = QStringLiteral("0123456789,.-+%");

// Every text of one or two of the characters numbers are written with, every digit run
// of three, then random texts of them up to 60 long and a few very long ones.
inline QStringList numberTexts() {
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
