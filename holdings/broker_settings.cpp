/*
 * Loads and stores the broker column positions through one table that pairs each settings key with
 * a member pointer, so reading and writing use the same keys.
 */
#include "broker_settings.h"

#include <QString>

namespace holdings {

namespace {

const QString kBrokerSection = QStringLiteral("SBI");

struct BrokerKey {
    const char16_t* key;
    int BrokerColumns::*field;
};
// Both loops follow this order; a field without an entry here would keep its default on reading
// and not be written.
const BrokerKey kBrokerKeys[] = {
    {u"銘柄No", &BrokerColumns::no},          {u"銘柄", &BrokerColumns::name},
    {u"保有株数", &BrokerColumns::kabusu},    {u"取得単価", &BrokerColumns::tanka},
    {u"予想1株配当", &BrokerColumns::haitou},
};

}  // namespace

BrokerColumns ReadBrokerColumns(const settings::TExIniFile& ini) {
    const BrokerColumns defaults;
    BrokerColumns columns;
    for (const BrokerKey& k : kBrokerKeys)
        columns.*k.field =
            ini.ReadInteger(kBrokerSection, QString::fromUtf16(k.key), defaults.*k.field);
    return columns;
}

void WriteBrokerColumns(settings::TExIniFile& ini, const BrokerColumns& columns) {
    for (const BrokerKey& k : kBrokerKeys)
        ini.WriteInteger(kBrokerSection, QString::fromUtf16(k.key), columns.*k.field);
}

}  // namespace holdings
