#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "holdings/holdings_file.h"
#include "imports/broker_line_error.h"
#include "textio/utf8_encoding.h"

namespace imports::test {

// Each holding that a walk writes to an encoder, as its line of the holdings file of all
// twelve fields without the break, then the failure, if any: its message, detail and
// holdings before it.
inline QStringList walkOf(const std::function<void(holdings::Utf8HoldingsEncoder&)>& walk) {
    QByteArray bytes;
    holdings::Utf8HoldingsEncoder encoder([&bytes](QByteArrayView piece) { bytes += piece; },
                                          holdings::kGridColumnCount);
    QStringList failure;
    try {
        walk(encoder);
    } catch (const BrokerLineError& error) {
        failure << error.message() << error.detail() << QString::number(error.holdingsBefore());
    }
    encoder.finish();
    QStringList out =
        textio::fromUtf8Text(
            std::string_view(bytes.constData() + 3, static_cast<std::size_t>(bytes.size() - 3)))
            .split(QStringLiteral("\r\n"));
    out.removeLast();  // after the last break
    return out + failure;
}

}  // namespace imports::test
