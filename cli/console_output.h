#pragma once

#include <QByteArrayView>
#include <cstdio>

// Writing the program's UTF-8 text to standard output or standard error: as bytes into
// a file or a pipe; on Windows, into a console as UTF-16 (WriteConsoleW), which shows
// Japanese whatever code page the console has. console_output.cpp holds the POSIX
// form, console_output_windows.cpp the Windows one.
namespace cli {

// To call once at the start: on Windows, standard output and error take the bytes as
// they are (LF stays LF, as on Linux). Elsewhere nothing.
void prepareStandardStreams();

// Writes utf8 to file (stdout or stderr) and flushes it; false when that failed.
bool writeText(std::FILE* file, QByteArrayView utf8);

// The bytes as they are, then flushed; false when that failed.
inline bool writeBytes(std::FILE* file, QByteArrayView bytes) {
    const auto size = static_cast<std::size_t>(bytes.size());
    const bool written = size == 0 || std::fwrite(bytes.data(), 1, size, file) == size;
    return std::fflush(file) == 0 && written;
}

}  // namespace cli
