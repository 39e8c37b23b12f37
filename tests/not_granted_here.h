#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

// Some tests need what a system may not grant them: a file system of their own (a
// private mount, which a chroot, a container without CAP_SYS_ADMIN or a system without
// user namespaces refuses), or root's right to give files to another user. Where it is
// not granted, such a test is skipped, saying what was missing, instead of failing for
// want of it. CI runs every test: there the variable below is set (.ci/run), and a test
// that cannot run fails instead, so that a machine that cannot run them all is seen.
// tests/package/package_test.sh follows the same variable.
inline constexpr char kRequireEveryTest[] = "KABULEDGER_REQUIRE_EVERY_TEST";

// Whether KABULEDGER_REQUIRE_EVERY_TEST is 1.
inline bool everyTestIsRequired() {
    const char* value = std::getenv(kRequireEveryTest);
    return value && std::string_view(value) == "1";
}

// In a GoogleTest test body: skips the test, giving `reason` (what this system does not
// grant), or fails it with that reason when every test is required; either way the
// test ends here.
#define SKIP_WHERE_NOT_GRANTED(reason)                                                           \
    do {                                                                                         \
        if (everyTestIsRequired()) {                                                             \
            GTEST_FAIL() << (reason) << " (" << kRequireEveryTest << "=1: every test must run)"; \
        } else {                                                                                 \
            GTEST_SKIP() << (reason);                                                            \
        }                                                                                        \
    } while (false)
