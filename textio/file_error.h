#pragma once

#include <QString>

#include "user_error.h"

// Failures of reading and writing files, with the system's reason in the user's language.
namespace textio {

// The system's reason for an errno value, in Japanese like the rest of the interface;
// falls back to the C library's text for codes without a translation.
QString systemErrorText(int errnoValue);

// "ファイル %s は開けません。 %s " with the full path and the reason.
UserError cannotOpenError(const QString& path, int errnoValue);
// cannotOpenError's message for a path that names no regular file (a named pipe, a
// device, which may keep a reader waiting for ever or never end), with the reason
// "指定されたパスは通常のファイルではありません。".
UserError notARegularFileError(const QString& path);
// "ファイル "%s" を作成できません。%s" with the full path and the reason; ENOENT, a
// folder on the way that does not exist, gives the text of a missing path,
// "指定されたパスが見つかりません。".
UserError cannotCreateError(const QString& path, int errnoValue);
// "ストリームへの書き込みエラー", followed by ": " and the reason when there is one
// (errnoValue != 0).
UserError writeError(int errnoValue);

}  // namespace textio
