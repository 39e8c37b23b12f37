#pragma once

#include "cli_request.h"
#include "decimal/number_format.h"
#include "holdings/holdings_grid.h"
#include "ledger/table_actions.h"
#include "table_output.h"

// The five commands, each one operation of the window on the holdings file, run from
// start to end without asking anything.
namespace cli {

// import: the broker export imported into the holdings file (ledger::importIntoFile),
//   with the column mapping of the settings file (read, never written), saved to
//   request.out; the import's notices come back for printing.
// calc: the holdings file loaded, calculated and saved to request.out; then the total
//   line "合計配当金額 = ..." goes to `out`.
// sort: the holdings file loaded, sorted by the column as a header click sorts it and
//   saved to request.out.
// show: the holdings file loaded and written to `out` in the requested format.
// calendar: the payments of the holdings file month by month, before and after tax at
//   the rates of the settings file (read, never written), written to `out`
//   (writeCalendar); a notice for each row whose pay months are no month list.
// Every input is read and every result computed before anything is written, and the
// holdings file is replaced only once the new one is whole, so a failure leaves every
// file as it was (a folder made for request.out may stay). Numbers are read and
// written in `format`. Throws textio::UserError. `table` must be a new grid; it holds
// the command's table afterwards, so that the caller decides when that memory is
// released.
ledger::Notices runCommand(const Request& request, const decimal::NumberFormat& format,
                           holdings::HoldingsGrid& table, OutputSink& out);

}  // namespace cli
