#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

#include "cli_request.h"
#include "holdings/holdings_grid.h"
#include "table_output.h"
#include "textio/file_error.h"

// The four commands, each one operation of the window on the holdings file, run from
// start to end without asking anything.
namespace cli {

// A failure whose text is shown exactly as it is, as the window shows its calculation
// message (no point is appended).
class PlainFailure : public std::runtime_error {
public:
    explicit PlainFailure(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Failures that did not stop a command, in the order they came: the window shows each
// in its error box and goes on. The caller prints them.
using Notices = std::vector<textio::UserError>;

// import: the broker export with the column mapping of the settings file (read, never
//   written) imported into the holdings file's table, saved to outPath. Only the
//   header's columns 0 and 9 outlive an import, so only the file's header row is kept;
//   a file that cannot be read is a notice, and the import goes on as into a new table,
//   as the window does after such a file at start. A line of the export without the
//   needed fields fails the import; with `partial` a later one ends it instead, and the
//   holdings before it are saved with the line's error as a notice.
// calc: the holdings file loaded, calculated and saved to outPath; then the total
//   line "合計配当金額 = ..." goes to `out`.
// sort: the holdings file loaded, sorted by the column as a header click sorts it,
//   renumbered and saved to outPath.
// show: the holdings file loaded and written to `out` in the requested format.
// Every input is read and every result computed before anything is written, and the
// holdings file is replaced only once the new one is whole, so a failure leaves every
// file as it was. Throws textio::UserError (file errors, a line of the export without
// the needed fields) or PlainFailure (the calculation's message).
// `table` must be a new grid; it holds the command's table afterwards, so that the
// caller decides when that memory is released.
Notices RunCommand(const Request& request, holdings::HoldingsGrid& table, OutputSink& out);

}  // namespace cli
