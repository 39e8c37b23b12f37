/*
 * Composes the error of an untakeable line from a field's failure and the line itself, and derives
 * from it the one that also names the file.
 */
#include "broker_line_error.h"

namespace imports {

namespace {

QString lineDetail(qsizetype lineNumber, QStringView line) {
    return QStringLiteral("行 ") + QString::number(lineNumber) + QStringLiteral(": ") +
           line.toString();
}

}  // namespace

QString listIndexMessage(qsizetype position, qsizetype fieldCount) {
    const QString message =
        QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(position);
    // Without this case an empty line would give the range 0..-1; 10 fields give 0..9.
    if (fieldCount == 0)
        return message + QStringLiteral(".  TStringList は空です");
    return message + QStringLiteral(".  TStringList 範囲は 0..%1 です").arg(fieldCount - 1);
}

BrokerLineError::BrokerLineError(const textio::UserError& fieldError, qsizetype lineNumber,
                                 QStringView line, qsizetype holdingsBefore)
    : textio::UserError(fieldError.message(), lineDetail(lineNumber, line)),
      holdingsBefore_(holdingsBefore) {}

BrokerLineError BrokerLineError::inFile(const QString& path,
                                        qsizetype holdingsInFilesBefore) const {
    // The detail already starts with the line's number, so the private constructor takes it as it
    // is.
    return BrokerLineError(message(), path + u'\n' + detail(),
                           holdingsInFilesBefore + holdingsBefore_);
}

}  // namespace imports
