// The calendar of payments as both programs ask for it: of the table or of its file, with
// the tax rates of the settings file, and what the user is shown of it.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <vector>

#include "ledger/program_settings.h"
#include "ledger/table_actions.h"
#include "tests/file_bytes.h"
#include "textio/code_page_932.h"

namespace ledger {
namespace {

const QByteArray kMark("\xEF\xBB\xBF");
const decimal::NumberFormat kFormat{u'.', u','};

class CalendarActions : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir_;
};

TEST_F(CalendarActions, TheTaxRatesComeFromTheSettingsFile) {
    struct Case {
        const char* what;
        QByteArray bytes;
        holdings::TaxRates rates;
    };
    const holdings::TaxRates defaults;
    const std::vector<Case> cases = {
        {"no section", kMark + "[SBI]\r\n銘柄No=4\r\n", defaults},
        {"both rates", kMark + "[税]\r\n所得税=20.42\r\n住民税=0\r\n", {{20'420'000}, {0}}},
        {"one rate", kMark + "[税]\r\n住民税=4.5\r\n", {defaults.income, {4'500'000}}},
        {"rates that do not read", kMark + "[税]\r\n所得税=15,315\r\n住民税=五\r\n", defaults},
        {"in code page 932",
         textio::encodeCodePage932(u"[税]\r\n所得税=10\r\n"),
         {{10'000'000}, defaults.resident}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path("Kabuledger.ini"), c.bytes);
        settings::TExIniFile ini;
        openProgramSettingsFile(ini, path("Kabuledger.ini"));
        EXPECT_EQ(readTaxRates(ini), c.rates);
    }
    settings::TExIniFile none;
    openProgramSettingsFile(none, path("missing.ini"));
    EXPECT_EQ(readTaxRates(none), defaults);
}

// The file's way (as bytes for UTF-8, loaded for code page 932) gives the table's
// calendar; the window shows its year after tax, and the command line names the row
// whose months it could not read.
TEST_F(CalendarActions, TheCalendarOfAFileIsThatOfItsTable) {
    const QString text = QStringLiteral(
        ",銘柄No,銘柄,保有株数,取得単価,予想1株配当,予想配当,利回り,割合%,,口座,入金月\r\n"
        "1,1001,架空自動車,100,2000,50,5000,2.50,,,NISA,6・12\r\n"
        "2,1002,架空電機,1000,800,20,20000,2.50,,,特定,\"6と12\"\r\n"
        "3,1003,,10,1000,12345.6,123456,,,,一般,１２月\r\n");
    for (const QByteArray& bytes : {kMark + text.toUtf8(), textio::encodeCodePage932(text)}) {
        writeBytes(path("Kabuledger.csv"), bytes);
        holdings::HoldingsGrid grid;
        loadTable(grid, path("Kabuledger.csv"));
        const holdings::PaymentCalendar table = ledger::paymentCalendar(grid, kFormat, {});
        const holdings::PaymentCalendar file =
            paymentCalendarOfFile(path("Kabuledger.csv"), kFormat, {});
        EXPECT_EQ(file.months, table.months);
        EXPECT_EQ(file.year, table.year);
        EXPECT_EQ(file.unreadable, table.unreadable);

        // 5000 + (20000 - 3063 - 1000) + (123456 - 18907 - 6172).
        EXPECT_EQ(afterTaxCaption(file, kFormat), QStringLiteral("税引後 = 119,314"));
        EXPECT_EQ(afterTaxCaption(file, {u',', u'.'}), QStringLiteral("税引後 = 119.314"));
        const Notices notices = unreadablePayMonthsNotices(file);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].message(),
                  QStringLiteral("入金月が月の並びではないため、未設定に数えました"));
        EXPECT_EQ(notices[0].detail(), QStringLiteral("行 2: 1002 架空電機「6と12」"));
    }
}

}  // namespace
}  // namespace ledger
