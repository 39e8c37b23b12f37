#include "user_error.h"

namespace textio {

QString ShownMessageText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

}  // namespace textio
