// The strict field split of the broker export, and the five-field take that must split
// the same way and fail with the same message as a full split would give.
#include <QStringList>
#include <array>
#include <optional>

#include "fuzz_support.h"
#include "imports/broker_import.h"
#include "textio/file_error.h"

namespace {

constexpr int kPositionCount = 5;
const QString kUntouched = QStringLiteral("untouched");

// Positions from -1 up to a little past the usual 35 fields, so lines of any length
// meet positions both inside and outside them.
imports::BrokerColumns columnsOf(QByteArrayView bytes) {
    std::array<int, kPositionCount> position{};
    for (int i = 0; i < kPositionCount; ++i)
        position[i] = i < bytes.size() ? static_cast<uchar>(bytes[i]) % 41 - 1 : i;
    return {position[0], position[1], position[2], position[3], position[4]};
}

QString expectedMessage(int position, qsizetype fieldCount) {
    QString message = QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(position);
    if (fieldCount == 0)
        return message + QStringLiteral(".  TStringList は空です");
    return message + QStringLiteral(".  TStringList 範囲は 0..%1 です").arg(fieldCount - 1);
}

// The first position, in the order no, name, kabusu, tanka, haitou, that the line lacks.
std::optional<int> firstMissing(const imports::BrokerColumns& columns, qsizetype fieldCount) {
    for (int position : {columns.no, columns.name, columns.kabusu, columns.tanka, columns.haitou})
        if (position < 0 || position >= fieldCount)
            return position;
    return std::nullopt;
}

void checkTake(QStringView line, const QStringList& fields,
               const imports::BrokerColumns& columns) {
    holdings::GridRow row;
    row.fill(kUntouched);
    const std::optional<int> missing = firstMissing(columns, fields.size());
    try {
        imports::takeBrokerFields(line, columns, row);
    } catch (const textio::UserError& error) {
        fuzz::require(missing.has_value(), "the take fails only for a missing position");
        fuzz::require(error.message() == expectedMessage(*missing, fields.size()),
                      "the take names the first missing position and the field range");
        fuzz::require(error.detail().isEmpty(), "the take gives no detail");
        return;
    }
    fuzz::require(!missing, "a missing position fails the take");
    fuzz::require(row[holdings::kColCode] == fields[columns.no], "code taken");
    fuzz::require(row[holdings::kColName] == fields[columns.name], "name taken");
    fuzz::require(row[holdings::kColShares] == fields[columns.kabusu], "shares taken");
    fuzz::require(row[holdings::kColUnitPrice] == QString(fields[columns.tanka]).remove(u','),
                  "price taken without commas");
    fuzz::require(row[holdings::kColDividendPerShare] == fields[columns.haitou], "dividend taken");
    for (holdings::GridColumn col :
         {holdings::kColNumber, holdings::kColExpectedDividend, holdings::kColYield,
          holdings::kColShareOfTotal, holdings::kColFree})
        fuzz::require(row[col] == kUntouched, "other columns stay as they were");
}

// Fields holding no comma, quote or NUL are what joining them with commas gives back.
void checkPlainJoin(const QStringList& fields) {
    QStringList plain;
    for (const QString& field : fields) {
        QString text = field;
        text.remove(u',').remove(u'"').remove(QChar(u'\0'));
        plain.append(text);
    }
    if (plain.size() == 1 && plain[0].isEmpty())
        return;
    fuzz::require(imports::splitStrictFields(plain.join(u',')) == plain,
                  "plain fields joined by commas split back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    const imports::BrokerColumns columns = columnsOf(bytes.first(std::min<qsizetype>(5, size)));
    const QString line = fuzz::textOf(bytes.sliced(std::min<qsizetype>(5, size)));
    const QStringList fields = imports::splitStrictFields(line);
    checkTake(line, fields, columns);
    checkTake(line, fields, imports::BrokerColumns{});
    checkPlainJoin(fields);
    return 0;
}
