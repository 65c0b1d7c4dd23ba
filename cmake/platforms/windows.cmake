# Windows: the Win32 window, its tests and benchmarks (run under Wine), and the ZIP and the
# installer. Included by the top CMakeLists.txt.
add_subdirectory(win32)
if(BUILD_TESTING)
    add_subdirectory(tests/windows)
    add_subdirectory(bench/windows)
endif()
include(cmake/windows-package.cmake)
