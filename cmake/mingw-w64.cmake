# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compilers of the POSIX thread
# model (std::thread and std::mutex need it). KABULEDGER_WINDOWS_PREFIX names the folder
# that holds the Windows builds of Qt, ICU and HarfBuzz (scripts/windows/qt.sh); only
# libraries, headers and packages found there or in MinGW's own folder are taken.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT KABULEDGER_WINDOWS_PREFIX AND DEFINED ENV{KABULEDGER_WINDOWS_PREFIX})
    set(KABULEDGER_WINDOWS_PREFIX "$ENV{KABULEDGER_WINDOWS_PREFIX}")
endif()
# Try-compiles configure projects of their own, which must see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KABULEDGER_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${KABULEDGER_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must answer from the Windows prefix, never with the host's libraries.
if(KABULEDGER_WINDOWS_PREFIX)
    set(ENV{PKG_CONFIG_LIBDIR} "${KABULEDGER_WINDOWS_PREFIX}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "")
    set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
