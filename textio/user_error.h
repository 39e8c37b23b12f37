#pragma once

#include <QString>
#include <stdexcept>

namespace textio {

// A failure the user must see: the exact message text and, where it helps to find
// the cause, a detail such as the number and text of a line in a file. Every layer
// fails with it, and both programs only show it. what() gives the message in UTF-8.
class UserError : public std::runtime_error {
public:
    // How the user is told.
    enum class Shown {
        InErrorBox,  // the error box, the message with its point (shownMessageText)
        AsMessage,   // a message of the operation's own, exactly as written
    };

    explicit UserError(const QString& message, const QString& detail = {},
                       Shown shown = Shown::InErrorBox)
        : std::runtime_error(message.toStdString()),
          message_(message),
          detail_(detail),
          shown_(shown) {}

    const QString& message() const { return message_; }
    const QString& detail() const { return detail_; }
    Shown shown() const { return shown_; }
    // The text the user reads: the message, with the point of the error box there.
    QString shownText() const;

private:
    QString message_;
    QString detail_;
    Shown shown_;
};

// The text under which a message reaches the user, in a box or on a terminal: the
// message with "." appended when the code of its last character lies above that of "."
// (0x2E), so that a Japanese message always ends with a point. An empty message stays
// empty.
QString shownMessageText(const QString& message);

}  // namespace textio
