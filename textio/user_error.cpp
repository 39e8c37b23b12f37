#include "user_error.h"

namespace textio {

QString UserError::shownText() const {
    return shown_ == Shown::InErrorBox ? ShownMessageText(message_) : message_;
}

QString ShownMessageText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

}  // namespace textio
