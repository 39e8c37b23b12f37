#pragma once

#include <QString>

#include "user_error.h"

// Failures of reading and writing files, with the system's reason in the user's language.
namespace textio {

// The system's reason for an errno value, in Japanese like the rest of the interface;
// falls back to the C library's text for codes without a translation.
QString systemErrorText(int errnoValue);

// Paths are shown with the separators of the system (backslashes on Windows).

// "ファイル %s は開けません。 %s " with the full path and the reason.
UserError cannotOpenError(const QString& path, int errnoValue);
// cannotOpenError's message for a path that names no regular file (a named pipe, a
// device, which may keep a reader waiting for ever or never end), with the reason
// notRegularFileText().
UserError cannotOpenNotRegularFileError(const QString& path);
// "ファイル "%s" を作成できません。%s" with the full path and the reason; ENOENT, a
// folder on the way that does not exist, gives the text of a missing path,
// "指定されたパスが見つかりません。".
UserError cannotCreateError(const QString& path, int errnoValue);
// cannotCreateError's message, with the full path and the reason notRegularFileText(),
// for a device, a named pipe or a socket, which no new file may take the place of.
UserError cannotCreateNotRegularFileError(const QString& path);
// The reason for a path that names no regular file:
// "指定されたパスは通常のファイルではありません。".
QString notRegularFileText();
// malformedUtf8Message() for a file with the UTF-8 mark that holds a malformed sequence:
// the message names no file, so the detail gives the file's full path and, on a line of
// its own, the line that holds the sequence ("行 N").
UserError malformedUtf8Error(const QString& path, qsizetype lineNumber);
// "ストリームへの書き込みエラー", followed by ": " and the reason when there is one
// (errnoValue != 0); the file's full path, when one is given, is the detail.
UserError writeError(int errnoValue, const QString& path = {});

}  // namespace textio
