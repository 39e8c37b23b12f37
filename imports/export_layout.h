#pragma once

#include <QString>
#include <QStringView>

#include "textio/file_bytes.h"

// Which of the brokers' downloads a file is. The first broker offers the holdings export
// of fixed columns and the lists of its web pages that customers download today, which
// split the holdings into sections, one for each kind of account; the second its
// downloads of all holdings and of Japanese stocks.
namespace imports {

enum class ExportLayout {
    // A header line, then one holding a line, each field found by its position
    // (BrokerColumns). Every file that is neither of the others.
    Positional,
    // 保有証券一覧: "保有証券一覧" first; then for each account a totals block, the
    // section's title alone on its line, a header and the holdings. Empty lines between
    // the blocks.
    HoldingsList,
    // ポートフォリオ一覧: "ポートフォリオ一覧" and a few more opening lines; then for each
    // section its title, a header, the holdings and a totals block. Code and name share
    // one field, "4502 架空薬品".
    Portfolio,
    // The second broker's all holdings (assetbalance(all)_YYYYMMDD_HHMMSS.csv):
    // "■資産合計欄" first and the totals; then the title "■ 保有商品詳細 (すべて）", a
    // header and one line for each product of every kind (種別), its account in 口座; then,
    // after an empty line or a title, other blocks such as "■参考為替レート".
    AllHoldings,
    // The second broker's Japanese stocks (assetbalance(JP)_….csv):
    // "■現在の評価額合計［円］" first and a few more totals lines, each a title; then for
    // each account a title that names it ("■特定口座", a NISA account's), a header, one
    // line for each stock and a totals line whose first fields are empty.
    JapaneseStocks,
};

// Whether the file is a download in sections, every layout but Positional: it has no
// dividend of its own and keeps those of the table by code, and without a stock holding
// it is no download to import.
inline bool inSections(ExportLayout layout) {
    return layout != ExportLayout::Positional;
}

// Whether every field of the line (by the strict split) is empty or blanks only.
bool isBlankLine(QStringView line);

// The layout of a file whose first line that is not blank is `line`, by its first field
// without surrounding blanks: HoldingsList for "保有証券一覧", Portfolio for
// "ポートフォリオ一覧", AllHoldings for "■資産合計欄", JapaneseStocks for
// "■現在の評価額合計［円］", Positional for anything else.
ExportLayout layoutOfFirstLine(QStringView line);

// The layout of the file, read from its first line that is not blank; a file without one
// is Positional. Only the start of the file is read. A file that cannot be read or decoded
// counts as Positional: reading it as an export then fails with the reason, exactly as for
// any export.
ExportLayout readExportLayout(const textio::FileBytes& file);

}  // namespace imports
