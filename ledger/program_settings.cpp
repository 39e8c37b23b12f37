/*
 * Maps window bounds, the broker column mapping and the tax rates to sections and keys of an ini
 * file. The ini object is opened once through openProgramSettingsFile and then passed to the load,
 * save and read functions, which keep no state of their own. Reading and writing the mapping both
 * walk kBrokerKeys, so they agree on the keys.
 */
#include "program_settings.h"

#include <optional>

#include "holdings/grid_columns.h"

namespace ledger {

namespace {

const QString kFormSection = QStringLiteral("FORM");
const QString kChartSection = QStringLiteral("CHART");
// Both windows use these two item names; only the section tells their bounds apart.
const QString kPositionItem = QStringLiteral("POSITION");
const QString kSizeItem = QStringLiteral("SIZE");
const QString kBrokerSection = QStringLiteral("SBI");
const QString kTaxSection = QStringLiteral("税");
const QString kIncomeTaxKey = QStringLiteral("所得税");
const QString kResidentTaxKey = QStringLiteral("住民税");

// Each field of the mapping is kept under the caption of the column it fills.
struct BrokerKey {
    // Its caption is the key in the file, so a changed caption would leave values stored under the
    // old one unread.
    holdings::GridColumn column;
    int imports::BrokerColumns::*field;
};
// The order here is the order in which the keys are written. A field without an entry is neither
// saved nor read and keeps its default.
constexpr BrokerKey kBrokerKeys[] = {
    {holdings::kColCode, &imports::BrokerColumns::no},
    {holdings::kColName, &imports::BrokerColumns::name},
    {holdings::kColShares, &imports::BrokerColumns::kabusu},
    {holdings::kColUnitPrice, &imports::BrokerColumns::tanka},
    {holdings::kColDividendPerShare, &imports::BrokerColumns::haitou},
};

}  // namespace

void openProgramSettingsFile(settings::TExIniFile& ini, const QString& path) {
    // The properties go in the order a stored window description assigns them.
    ini.setBaseDir(settings::bdNone);
    ini.setFileName(path);
    ini.setFence(settings::fcNone);
    ini.setCaseSensitive(false);
    ini.setAutoUpdate(true);
}

imports::BrokerColumns loadProgramSettings(const settings::TExIniFile& ini,
                                           settings::SettingsWindow& window) {
    ini.ReadFormPos(kFormSection, kPositionItem, window);
    ini.ReadFormSize(kFormSection, kSizeItem, window);
    return readBrokerColumns(ini);
}

void saveProgramSettings(settings::TExIniFile& ini, const FileLocation& file,
                         const settings::SettingsWindow& window,
                         const imports::BrokerColumns& columns) {
    // The folder has to exist before the first write below, since each write goes to the file.
    prepareFolder(file);
    ini.WriteFormPos(kFormSection, kPositionItem, window);
    ini.WriteFormSize(kFormSection, kSizeItem, window);
    for (const BrokerKey& k : kBrokerKeys)
        ini.WriteInteger(kBrokerSection, holdings::columnCaption(k.column), columns.*k.field);
}

void loadChartWindowSettings(const settings::TExIniFile& ini, settings::SettingsWindow& window) {
    ini.ReadFormPos(kChartSection, kPositionItem, window);
    ini.ReadFormSize(kChartSection, kSizeItem, window);
}

void saveChartWindowSettings(settings::TExIniFile& ini, const FileLocation& file,
                             const settings::SettingsWindow& window) {
    // Done here as well, because this save may be the first to write the file.
    prepareFolder(file);
    ini.WriteFormPos(kChartSection, kPositionItem, window);
    ini.WriteFormSize(kChartSection, kSizeItem, window);
}

holdings::TaxRates readTaxRates(const settings::TExIniFile& ini) {
    holdings::TaxRates rates;
    // Assigns only when the text parses, so each rate falls back by itself: with a readable 住民税
    // and an unreadable 所得税, rates.resident is replaced and rates.income keeps its default.
    const auto read = [&ini](const QString& key, holdings::TaxRate& rate) {
        if (const std::optional<holdings::TaxRate> stored =
                holdings::parseTaxRate(ini.ReadString(kTaxSection, key, QString())))
            rate = *stored;
    };
    read(kIncomeTaxKey, rates.income);
    read(kResidentTaxKey, rates.resident);
    return rates;
}

imports::BrokerColumns readBrokerColumns(const settings::TExIniFile& ini) {
    const imports::BrokerColumns defaults;
    imports::BrokerColumns columns;
    // For the kColShares entry this reads the key named by that column's caption into
    // columns.kabusu, with defaults.kabusu as the fallback.
    for (const BrokerKey& k : kBrokerKeys)
        columns.*k.field =
            ini.ReadInteger(kBrokerSection, holdings::columnCaption(k.column), defaults.*k.field);
    return columns;
}

}  // namespace ledger
