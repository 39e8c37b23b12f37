/*
 * Keeps texts of single grid cells in three parallel lists, where index i names the same cell in
 * rows_, cols_ and texts_. writeTo puts the recorded texts into a grid; swapWith does so too but
 * keeps the grid's former texts, so a second call reverses the first as long as no cell is
 * recorded twice. The two free functions use a patch to store the number column as only those
 * cells that differ from plain numbering.
 */
#include "cell_patch.h"

#include "holdings/row_editing.h"

namespace ledger {

void CellPatch::add(int row, int col, QStringView text) {
    texts_.append(text);
    rows_.push_back(row);
    cols_.push_back(static_cast<std::uint8_t>(col));
}

void CellPatch::reserve(std::size_t cells) {
    rows_.reserve(cells);
    cols_.reserve(cells);
    texts_.reserve(cells);
}

std::size_t CellPatch::bytes() const {
    // cols_ takes one byte an entry, so its capacity needs no factor.
    return rows_.capacity() * sizeof(std::int32_t) + cols_.capacity() + texts_.bytes();
}

void CellPatch::shrinkToFit() {
    rows_.shrink_to_fit();
    cols_.shrink_to_fit();
    texts_.shrinkToFit();
}

bool CellPatch::operator==(const CellPatch& other) const {
    if (rows_ != other.rows_ || cols_ != other.cols_)
        return false;
    // Equal row lists have equal lengths, so index i exists in both patches. The same cells added
    // in another order compare as different.
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        if (texts_.at(i) != other.texts_.at(i))
            return false;
    }
    return true;
}

void CellPatch::swapWith(holdings::HoldingsGrid& grid) {
    // The grid's texts first: running out of memory there leaves the grid untouched.
    CompactTexts shown;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        shown.append(grid.Cells(holdings::GridColumn(cols_[i]), rows_[i]));
    shown.shrinkToFit();
    writeTo(grid);
    // Only now, since writeTo still reads the old texts_.
    texts_ = std::move(shown);
}

void CellPatch::writeTo(holdings::HoldingsGrid& grid) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        grid.setCells(holdings::GridColumn(cols_[i]), rows_[i], texts_.at(i));
}

CellPatch numberExceptions(const holdings::HoldingsGrid& grid, int rowCount) {
    CellPatch exceptions;
    // Row 0 is recorded whatever it holds, because counting starts at row 1. If only row 2 differs
    // from its counter text, the patch holds rows 0 and 2.
    exceptions.add(0, holdings::kColNumber, grid.Cells(holdings::kColNumber, 0));
    holdings::RowNumberCounter number;
    for (int r = 1; r < rowCount; ++r, number.increment()) {
        grid.prefetchRow(r + holdings::HoldingsGrid::kPrefetchAhead);
        const QStringView text = grid.Cells(holdings::kColNumber, r);
        if (text != number.text())
            exceptions.add(r, holdings::kColNumber, text);
    }
    exceptions.shrinkToFit();
    return exceptions;
}

void restoreNumbers(holdings::HoldingsGrid& grid, const CellPatch& exceptions) {
    // Renumbering comes first, as it would otherwise overwrite the exceptions.
    holdings::RenumberRows(grid);
    exceptions.writeTo(grid);
}

}  // namespace ledger
