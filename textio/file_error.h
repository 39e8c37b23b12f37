#pragma once

#include <QString>
#include <stdexcept>

namespace textio {

// A failure the user must see: the exact message text and, where it helps to find
// the cause, a detail such as the number and text of a line in a file.
// what() gives the message in UTF-8.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), message_(message), detail_(detail) {}

    const QString& message() const { return message_; }
    const QString& detail() const { return detail_; }

private:
    QString message_;
    QString detail_;
};

// The system's reason for an errno value, in Japanese like the rest of the interface;
// falls back to the C library's text for codes without a translation.
QString SystemErrorText(int errnoValue);

// "ファイル %s は開けません。 %s " with the full path and the reason.
UserError CannotOpenError(const QString& path, int errnoValue);
// "ファイル "%s" を作成できません。%s" with the full path and the reason.
UserError CannotCreateError(const QString& path, int errnoValue);
// The text under which a message reaches the user, in a box or on a terminal: the
// message with "." appended when the code of its last character lies above that of "."
// (0x2E), so that a Japanese message always ends with a point. An empty message stays
// empty.
QString ShownMessageText(const QString& message);

// "ストリームへの書き込みエラー", followed by ": " and the reason when there is one
// (errnoValue != 0).
UserError WriteError(int errnoValue);

}  // namespace textio
