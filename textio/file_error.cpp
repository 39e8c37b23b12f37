/*
 * Builds the UserError values for failed file calls, with their text in Japanese. systemErrorText
 * turns an errno value into a reason, and the functions for opening, creating and writing set that
 * reason into their own sentence. Where the sentence names no file, as for malformed UTF-8 and
 * failed writes, the full path goes into the second argument of UserError as the detail. The
 * functions keep no state and return the error, so throwing it is up to the caller.
 */
#include "file_error.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

#include "error_codes.h"
#include "text_decoding.h"

namespace textio {

namespace {

// The system's text for a path that does not lead to a folder.
QString pathNotFoundText() {
    return QStringLiteral("指定されたパスが見つかりません。");
}

UserError cannotOpenBecause(const QString& path, const QString& reason) {
    // Path and reason go in through one arg call, so a path that itself contains "%2" is not taken
    // for the place of the reason. The blanks around the reason belong to the text: tests compare
    // it exactly, the last blank included.
    return UserError(QStringLiteral("ファイル %1 は開けません。 %2 ")
                         .arg(QDir::toNativeSeparators(path), reason));
}

// A file's full path as the system writes it.
QString fullNativePath(const QString& path) {
    // Makes a relative path absolute against the current directory; the file need not exist for
    // this.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

}  // namespace

QString systemErrorText(int errnoValue) {
    switch (errnoValue) {
        case 0:
            return {};
        case ENOENT:
            return QStringLiteral("指定されたファイルが見つかりません。");
        case ENOTDIR:
            return pathNotFoundText();
        case EACCES:
            return QStringLiteral("アクセスが拒否されました。");
        case EPERM:
            return QStringLiteral("この操作は許可されていません。");
        case EROFS:
            return QStringLiteral("メディアは書き込み禁止になっています。");
        case ENOSPC:
            return QStringLiteral("ディスクに十分な空き領域がありません。");
        case EDQUOT:
            return QStringLiteral("ディスク クォータを超えています。");
        case EISDIR:
            return QStringLiteral("指定されたパスはフォルダーです。");
        case EEXIST:
            return QStringLiteral("ファイルが既に存在します。");
        case EBUSY:
        case ETXTBSY:
            return QStringLiteral(
                "プロセスはファイルにアクセスできません。別のプロセスが使用中です。");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("開いているファイルが多すぎます。");
        case ENAMETOOLONG:
            return QStringLiteral("ファイル名または拡張子が長すぎます。");
        case EIO:
            return QStringLiteral("I/O デバイス エラーが発生しました。");
        case EFBIG:
            return QStringLiteral("ファイルが大きすぎます。");
        case ELOOP:
            return QStringLiteral("シンボリック リンクを解決できません。");
        case EINVAL:
            return QStringLiteral("パラメーターが間違っています。");
        case ENOMEM:
            return QStringLiteral("この操作を完了するのに十分な記憶域がありません。");
        case EXDEV:
            return QStringLiteral("別のディスク ドライブにファイルを移動できません。");
        default:
            // strerror gives bytes in the locale's encoding, hence fromLocal8Bit, and its language
            // may differ from the cases above.
            return QString::fromLocal8Bit(std::strerror(errnoValue));
    }
}

UserError cannotOpenError(const QString& path, int errnoValue) {
    return cannotOpenBecause(path, systemErrorText(errnoValue));
}

QString notRegularFileText() {
    return QStringLiteral("指定されたパスは通常のファイルではありません。");
}

UserError cannotOpenNotRegularFileError(const QString& path) {
    return cannotOpenBecause(path, notRegularFileText());
}

// ENOENT and ENOTDIR read the same here, while cannotOpenError words ENOENT as a missing file.
UserError cannotCreateError(const QString& path, int errnoValue) {
    // A file being created is never itself what is missing: the folder it goes into is.
    const QString reason = errnoValue == ENOENT ? pathNotFoundText() : systemErrorText(errnoValue);
    return UserError(QStringLiteral("ファイル \"%1\" を作成できません。%2")
                         .arg(QDir::toNativeSeparators(path), reason));
}

UserError cannotCreateNotRegularFileError(const QString& path) {
    return UserError(QStringLiteral("ファイル \"%1\" を作成できません。%2")
                         .arg(fullNativePath(path), notRegularFileText()));
}

UserError malformedUtf8Error(const QString& path, qsizetype lineNumber) {
    return UserError(malformedUtf8Message(),
                     fullNativePath(path) + QStringLiteral("\n行 ") + QString::number(lineNumber));
}

UserError writeError(int errnoValue, const QString& path) {
    QString message = QStringLiteral("ストリームへの書き込みエラー");
    // For 0 systemErrorText is empty, so without this check the message would end in a bare ": ".
    if (errnoValue != 0)
        message += QStringLiteral(": ") + systemErrorText(errnoValue);
    // The message names no file: the detail tells which one did not take its bytes.
    return UserError(message, path.isEmpty() ? QString() : fullNativePath(path));
}

}  // namespace textio
