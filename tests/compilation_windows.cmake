# The Windows compilation step of the CI (scripts/compilation_windows.py) refuses shared code that
# calls what only Linux has.
add_test(NAME compilation_windows_refuse
    COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/compilation_windows.py ${CMAKE_BINARY_DIR}
        ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/windows/AppelLinux.cpp)
set_tests_properties(compilation_windows_refuse PROPERTIES
    PASS_REGULAR_EXPRESSION "AppelLinux\\.cpp : ne compile pas pour Windows.*getuid")
