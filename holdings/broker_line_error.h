#pragma once

#include <QString>
#include <QStringView>

#include "textio/user_error.h"

// How a line of the broker's download that cannot be taken is reported.
namespace holdings {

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

private:
    qsizetype holdingsBefore_;
};

}  // namespace holdings
