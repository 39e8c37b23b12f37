#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "holdings/grid_columns.h"
#include "holdings/holdings_grid.h"

// What the tests of the brokers' downloads share: the rows an import makes, and files of
// downloads in a folder of the test's own.
namespace imports::test {

// The row of a holding as an import writes it: number, code, name, shares, price, the
// dividend kept, the account and the pay months kept, the other columns empty.
inline holdings::GridRow holding(int number, const char* code, const char* name, const char* shares,
                                 const char* price, const char* dividend = "",
                                 const char* account = "", const char* payMonths = "") {
    return {QString::number(number),
            QString::fromUtf8(code),
            QString::fromUtf8(name),
            QString::fromUtf8(shares),
            QString::fromUtf8(price),
            QString::fromUtf8(dividend),
            {},
            {},
            {},
            {},
            QString::fromUtf8(account),
            QString::fromUtf8(payMonths)};
}

// Rows 1 to RowCount - 1.
inline std::vector<holdings::GridRow> dataRows(const holdings::HoldingsGrid& grid) {
    std::vector<holdings::GridRow> rows;
    for (int r = 1; r < grid.RowCount(); ++r)
        rows.push_back(grid.rowTexts(r));
    return rows;
}

class DownloadFiles : public ::testing::Test {
protected:
    // A new file of the bytes; its full path.
    QString writeFile(const QByteArray& bytes) {
        const QString path = dir_.filePath(QStringLiteral("download%1.csv").arg(++files_));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }
    // The full path of a file that is not there.
    QString missingFile() const { return dir_.filePath(QStringLiteral("missing.csv")); }

private:
    QTemporaryDir dir_;
    int files_ = 0;
};

}  // namespace imports::test
