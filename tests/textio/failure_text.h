#pragma once

#include <QString>
#include <functional>
#include <ostream>

#include "textio/user_error.h"

// Lets failing comparisons of strings print readably.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace test {

// The message of the UserError that `action` throws, or "<no error>".
inline QString failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const textio::UserError& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

// The message and, after a line break, the detail of the UserError that `action`
// throws, or "<no error>".
inline QString failureWithDetailOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const textio::UserError& error) {
        return error.message() + u'\n' + error.detail();
    }
    return QStringLiteral("<no error>");
}

}  // namespace test
