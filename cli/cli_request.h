#pragma once

#include <QString>
#include <QStringList>
#include <variant>

#include "holdings/grid_columns.h"
#include "ledger/file_locations.h"

// What one run of kabuledger-cli is asked to do, as read from its command line.
namespace cli {

enum class Command { Import, Calc, Sort, Show, Calendar };
enum class ShowFormat { Table, Csv, Tsv, Json };

struct Request {
    Command command = Command::Show;
    QString holdingsPath;      // the holdings file that is read (import reads its header)
    ledger::FileLocation out;  // where it is saved: the holdings file unless --out
    QString iniPath;           // import, calendar: the settings file that is read
    QStringList exportPaths;   // import only: the brokers' files, in the order given
    bool partial = false;      // import only: keep the holdings before an unreadable line
    holdings::GridColumn sortColumn = holdings::kColNumber;  // sort only
    ShowFormat format = ShowFormat::Table;                   // show only
};

// A command line that names no valid request; the text says why.
struct UsageError {
    QString text;
};

// Text that --help or --version prints; the run then ends successfully.
struct InfoText {
    QString text;
};

using ParsedCommandLine = std::variant<Request, UsageError, InfoText>;

// Reads arguments (the program's name first). The holdings file and the settings file
// default to those of `defaults` (ledger::locateFiles), which --help names; only the
// default holdings file is saved with its folder made (createsFolder), a file named by
// --file or --out is not. Paths are made absolute. Each option applies only to the
// commands it belongs to; giving it to another command is a usage error, as is a sort
// column outside 0..11.
ParsedCommandLine parseCommandLine(const QStringList& arguments,
                                   const ledger::FileLocations& defaults);

}  // namespace cli
