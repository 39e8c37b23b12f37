#pragma once

#include <QString>
#include <QStringView>

#include "textio/user_error.h"

// How a line of the broker's download that cannot be taken is reported.
namespace imports {

// The message of a line that has no field at `position`, having fieldCount fields:
// "リストのインデックスが範囲を超えています (<position>)" followed by
// ".  TStringList 範囲は 0..<fieldCount - 1> です", or by ".  TStringList は空です" for a
// line without fields.
QString listIndexMessage(qsizetype position, qsizetype fieldCount);

// A line of the download that cannot be taken: the failure's message, the line's number
// and text as the detail ("行 N: <line>"), and how many holdings the lines before it
// gave.
class BrokerLineError : public textio::UserError {
public:
    BrokerLineError(const textio::UserError& fieldError, qsizetype lineNumber, QStringView line,
                    qsizetype holdingsBefore);
    qsizetype holdingsBefore() const { return holdingsBefore_; }

    // The same line in one of several files read as one: the detail begins with the
    // file's path on a line of its own, and the holdings before it count those of the
    // files before it too.
    BrokerLineError inFile(const QString& path, qsizetype holdingsInFilesBefore) const;

private:
    BrokerLineError(const QString& message, const QString& detail, qsizetype holdingsBefore)
        : textio::UserError(message, detail), holdingsBefore_(holdingsBefore) {}

    qsizetype holdingsBefore_;
};

}  // namespace imports
