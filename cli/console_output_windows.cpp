#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <QString>
#include <algorithm>

#include "console_output.h"

namespace cli {

namespace {

// The console behind the stream, or nullptr for a file, a pipe or nothing.
HANDLE consoleOf(std::FILE* file) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

}  // namespace

void prepareStandardStreams() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

bool writeText(std::FILE* file, QByteArrayView utf8) {
    const HANDLE console = consoleOf(file);
    if (!console)
        return writeBytes(file, utf8);
    std::fflush(file);
    const std::wstring text = QString::fromUtf8(utf8).toStdWString();
    for (std::size_t done = 0; done < text.size();) {
        DWORD written = 0;
        std::size_t count = std::min<std::size_t>(text.size() - done, 16384);
        // A character of two code units is never cut in two.
        if (done + count < text.size() && QChar::isHighSurrogate(text[done + count - 1]))
            --count;
        if (!::WriteConsoleW(console, text.data() + done, static_cast<DWORD>(count), &written,
                             nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace cli
