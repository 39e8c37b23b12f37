/*
 * Gives the text to show, adding a final point only for error boxes.
 */
#include "user_error.h"

namespace textio {

QString UserError::shownText() const {
    return shown_ == Shown::InErrorBox ? shownMessageText(message_) : message_;
}

QString shownMessageText(const QString& message) {
    // A final "!" (0x21) gets no point; back() needs a non-empty string.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

}  // namespace textio
