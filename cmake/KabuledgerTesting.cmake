# One place that registers every test executable with CTest.
find_package(GTest REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Test)

# kabuledger_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
function(kabuledger_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
endfunction()

# kabuledger_add_qtest(<name> SOURCES <files...> LIBS <targets...>)
# GUI tests run on the offscreen platform, so they need no display.
function(kabuledger_add_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
