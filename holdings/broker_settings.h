#pragma once

#include "holdings/broker_import.h"
#include "settings/ex_ini_file.h"

// The broker column mapping as the settings file keeps it: section "SBI", one key per
// field, each key the caption of the column that the field fills.
namespace holdings {

// Reads "銘柄No", "銘柄", "保有株数", "取得単価" and "予想1株配当", in this order; a
// missing key or a value that is no integer gives that field's default (4, 5, 8, 10,
// 35). Values are taken as they are, negative ones included. Never throws.
BrokerColumns ReadBrokerColumns(const settings::TExIniFile& ini);

// Writes the five keys in the same order, each write going through `ini` (with
// AutoUpdate, one rewrite of the file per key). Throws as TExIniFile::WriteInteger.
void WriteBrokerColumns(settings::TExIniFile& ini, const BrokerColumns& columns);

}  // namespace holdings
