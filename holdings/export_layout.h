#pragma once

#include <QString>
#include <QStringView>

#include "textio/file_bytes.h"

// Which of the broker's downloads a file is. The broker offers several: the holdings
// export of fixed columns, and the lists of its web pages that customers download today,
// which split the holdings into sections, one for each kind of account.
namespace holdings {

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
};

// Whether every field of the line (by the strict split) is empty or blanks only.
bool isBlankLine(QStringView line);

// The layout of a file whose first line that is not blank is `line`: HoldingsList when
// its first field, without surrounding blanks, is "保有証券一覧", Portfolio when it is
// "ポートフォリオ一覧", Positional otherwise.
ExportLayout layoutOfFirstLine(QStringView line);

// The layout of the file, read from its first line that is not blank; a file without one
// is Positional. Only the start of the file is read. A file that cannot be read or decoded
// counts as Positional: reading it as an export then fails with the reason, exactly as for
// any export.
ExportLayout readExportLayout(const textio::FileBytes& file);

}  // namespace holdings
