/*
 * Runs the walked-holdings readers with a SectionWalker set up from the layout's captions, once
 * for rows and once for UTF-8 lines.
 */
#include "sectioned_export.h"

#include "section_walker.h"

namespace imports {

void forEachSectionedHolding(const textio::FileBytes& file, ExportLayout layout,
                             const KeptCells& kept, const HoldingSink& onHolding,
                             qsizetype firstNumber) {
    // A new walker for each call, as it is changed while the lines are walked.
    sections::SectionWalker walker(sections::captionsOf(layout));
    forEachWalkedHolding(file, walker, kept, onHolding, firstNumber);
}

std::optional<qsizetype> writeSectionedHoldingsUtf8(const textio::FileBytes& file,
                                                    ExportLayout layout, const KeptCells& kept,
                                                    holdings::Utf8HoldingsEncoder& encoder,
                                                    qsizetype firstNumber) {
    sections::SectionWalker walker(sections::captionsOf(layout));
    // An empty result means nothing was written; forEachSectionedHolding then has to read the
    // file.
    return writeWalkedHoldingsUtf8(file, walker, kept, encoder, firstNumber);
}

}  // namespace imports
