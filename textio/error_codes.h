#pragma once

#include <cerrno>

// The errno values by which the file calls report why they failed, on every system.
// Windows' C library names all that the program uses but EDQUOT, which its file calls
// report for a full disk quota all the same; it takes the value Winsock gives it.
#ifndef EDQUOT
#define EDQUOT 10069
#endif
