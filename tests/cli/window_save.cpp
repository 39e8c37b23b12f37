// window_save HOLDINGS_FILE: loads the holdings file, calculates and saves it back, the
// way the window does, through its table (ledger::UndoableTable). A program of its own so
// that the kill test can kill a save that goes the window's way.
#include <QString>
#include <cstdio>

#include "holdings/holdings_grid.h"
#include "ledger/undoable_table.h"
#include "textio/memory_reuse.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: window_save HOLDINGS_FILE\n", stderr);
        return 2;
    }
    textio::keepFreedMemoryForReuse();
    const QString path = QString::fromLocal8Bit(argv[1]);
    holdings::HoldingsGrid grid;
    ledger::UndoableTable table(grid);
    try {
        table.loadTableAtStart(path);
        table.calculateTable({u'.', u','});
        table.saveTable(ledger::FileLocation(path));
    } catch (const textio::UserError& error) {
        std::fputs(error.what(), stderr);
        return 1;
    }
    return 0;
}
