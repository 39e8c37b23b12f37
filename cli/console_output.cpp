/*
 * Passes UTF-8 bytes to the stream unchanged through writeBytes, which flushes them.
 */
#include "console_output.h"

namespace cli {

void prepareStandardStreams() {}

bool writeText(std::FILE* file, QByteArrayView utf8) {
    return writeBytes(file, utf8);
}

}  // namespace cli
