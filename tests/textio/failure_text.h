#pragma once

#include <QString>
#include <functional>

#include "textio/user_error.h"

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

}  // namespace test
