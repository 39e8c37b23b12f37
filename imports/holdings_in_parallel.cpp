/*
 * Hands a file's lines on in numbered batches once two checks, one before reading and one on the
 * first batch, have not ruled out code page 932.
 */
#include "holdings_in_parallel.h"

#include "textio/file_reading.h"
#include "textio/text_decoding.h"

namespace imports {

bool forEachCodePage932Chunk(const textio::FileBytes& file,
                             const std::function<void(std::span<const std::string_view> lines,
                                                      qsizetype firstNumber)>& onLines) {
    // Has to come first, as the check in the first batch goes by a byte-order mark, which such a
    // file lacks.
    if (textio::isUnmarkedUtf8File(file))
        return false;
    qsizetype linesBefore = 0;
    bool codePage932 = true;
    textio::readByteLineBatches(file, [&](std::span<const std::string_view> lines) {
        // Batches of 3 and 2 lines get the first numbers 1 and 4.
        const qsizetype firstNumber = linesBefore + 1;
        linesBefore += static_cast<qsizetype>(lines.size());
        // Only a byte-order mark, which begins the first line, says the file is not in
        // code page 932.
        if (firstNumber == 1) {
            codePage932 = textio::detectEncoding(QByteArrayView(lines.front())) ==
                          textio::TextEncoding::CodePage932;
            if (!codePage932)
                return false;
        }
        onLines(lines, firstNumber);
        return true;
    });
    return codePage932;
}

}  // namespace imports
