#include "sectioned_export.h"

#include "section_walker.h"
#include "walked_holdings.h"

namespace imports {

void forEachSectionedHolding(const textio::FileBytes& file, ExportLayout layout,
                             const KeptCells& kept,
                             const std::function<void(holdings::GridRow& row)>& onHolding) {
    sections::SectionWalker walker(sections::captionsOf(layout));
    forEachWalkedHolding(file, walker, kept,
                         [&onHolding](holdings::GridRow& row, QStringView) { onHolding(row); });
}

std::optional<qsizetype> writeSectionedHoldingsUtf8(const textio::FileBytes& file,
                                                    ExportLayout layout, const KeptCells& kept,
                                                    holdings::Utf8HoldingsEncoder& encoder,
                                                    qsizetype firstNumber) {
    sections::SectionWalker walker(sections::captionsOf(layout));
    return writeWalkedHoldingsUtf8(file, walker, kept, encoder, firstNumber);
}

}  // namespace imports
