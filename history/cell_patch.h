#pragma once

#include <QStringView>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compact_texts.h"
#include "holdings/cell_changes.h"
#include "holdings/holdings_grid.h"
#include "textio/large_array.h"

namespace history {

// Cells of the grid, each with a text of its own: in an undo step, the texts that the
// state of the table not shown has where the shown one differs. Nine bytes a cell
// besides its text (CompactTexts).
class CellPatch {
public:
    // Adds a cell. Throws as CompactTexts::append and std::bad_alloc.
    void add(int row, int col, QStringView text);

    // Adds every cell of `other` after these, in order. Throws as add.
    void append(const CellPatch& other);

    // Makes room for `cells` cells in all, of `units` code units of text together. Throws
    // std::bad_alloc.
    void reserve(std::size_t cells, std::size_t units = 0);

    bool empty() const { return rows_.empty(); }
    std::size_t size() const { return rows_.size(); }
    std::size_t textUnits() const { return texts_.units(); }
    std::size_t bytes() const;
    void shrinkToFit();
    // Same cells, in the same order, with the same texts.
    bool operator==(const CellPatch& other) const;

    // Puts each text into its cell and keeps the text the cell had in its place, so that
    // a second call undoes the first. Throws std::bad_alloc when memory runs out, the
    // grid then possibly partly written.
    void swapWith(holdings::HoldingsGrid& grid);
    // Puts each text into its cell.
    void writeTo(holdings::HoldingsGrid& grid) const;

private:
    textio::LargeVector<std::int32_t> rows_;
    textio::LargeVector<std::uint8_t> cols_;
    CompactTexts texts_;
};

// The cells an operation tells of (holdings::CellChangeLog) as a patch of the texts they
// held before, in the order of the parts. When memory runs out for it, the operation
// goes on and the patch is lost.
class CellPatchLog : public holdings::CellChangeLog {
public:
    void beginParts(int parts, qsizetype cellsPerPart) override;
    void changed(int part, int row, holdings::GridColumn col, QStringView before) override;

    // Whether memory ran out while the cells were kept.
    bool lost() const { return lost_.load(); }
    // The cells told of, part after part. Empties the log; sets lost() when memory runs
    // out now.
    CellPatch take();

private:
    // Each part on a cache line of its own: the threads grow their parts at once.
    struct alignas(64) Part {
        CellPatch cells;
    };
    // The parts of earlier calls, joined, then the parts of the last one.
    CellPatch joined_;
    std::vector<Part> parts_;
    // Parts run on threads of their own.
    std::atomic<bool> lost_ = false;

    // Puts the parts after the joined cells, then forgets them.
    void join();
};

// The number cells (kColNumber) of rows 1..rowCount-1 that do not hold their row's
// number as RenumberRows writes it, and row 0's, which it never writes but which moves
// with the rows when there is no fixed row. A numbered table of any size gives one cell.
CellPatch numberExceptions(const holdings::HoldingsGrid& grid, int rowCount);

// Numbers the rows as RenumberRows does, then writes the exceptions over them.
void restoreNumbers(holdings::HoldingsGrid& grid, const CellPatch& exceptions);

}  // namespace history
