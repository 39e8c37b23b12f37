# The tests of the Windows build (scripts/windows.sh): GoogleTest built from the source
# that Debian ships in /usr/src/googletest, and every test program started under Wine by
# cmake/run_with_wine.sh, which CTest puts before each test's command.
set(KABULEDGER_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KABULEDGER_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest is not ours to hold to our warnings.
set_property(TARGET gtest gtest_main PROPERTY COMPILE_OPTIONS "")
# The source defines GTest::gtest and GTest::gtest_main itself.

set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/run_with_wine.sh)

# kabuledger_add_windows_qtest(<name>): a Qt Test program on Qt's Windows platform, with
# Qt's own file dialogs (tests/windows/qt_test_setup.cpp); Qt Test writes its report to a
# file, which the runner prints (Wine's console loses some).
function(kabuledger_add_windows_qtest name)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/windows/qt_test_setup.cpp)
    add_test(NAME ${name} COMMAND ${name} -platform windows -o ${name}.txt,txt)
    # The windows of two tests on one X server would take the keyboard from each other.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "KABULEDGER_QTEST_REPORT=${name}.txt"
                                            RESOURCE_LOCK wine_display)
endfunction()
