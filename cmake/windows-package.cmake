# The Windows packages, made by `cpack` in a windows-x64 or windows-x86 build:
#   a ZIP holding one folder with the program, one .exe, and a short README in Russian;
#   an NSIS installer (Debian's makensis) in Russian, from our own script NSIS.template.in
#   beside this file, with a Start-menu shortcut and an uninstaller.
# Both are reproducible: the same source gives the same bytes (windows-package-times.cmake).
# Included at the end of the top-level CMakeLists.txt's Windows branch.

install(TARGETS resistor-code RUNTIME DESTINATION .)
# Notepad on Windows 7 wants CRLF; the byte-order mark tells it the text is UTF-8.
configure_file(${PROJECT_SOURCE_DIR}/data/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(nsis_target amd64-unicode)
else()
    set(CPACK_SYSTEM_NAME win32)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
    set(nsis_target x86-unicode)
endif()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Определение сопротивления резистора по цветовой маркировке")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Resistor Code")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY resistor-code)

# The shortcut's name is the one the Linux desktop entry shows.
set(CPACK_PACKAGE_EXECUTABLES resistor-code "${PRODUCT_NAME_RU}")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_DISPLAY_NAME "${PRODUCT_NAME_RU}")
set(CPACK_NSIS_PACKAGE_NAME "${PRODUCT_NAME_RU}")
set(CPACK_NSIS_INSTALLED_ICON_NAME resistor-code.exe)
set(CPACK_NSIS_MUI_ICON ${ICON_DIR}/resistor-code.ico)
set(CPACK_NSIS_MUI_UNIICON ${ICON_DIR}/resistor-code.ico)
set(CPACK_NSIS_COMPRESSOR lzma)
# cpack looks here for NSIS.template.in before taking its own, which inserts every language and
# picks the system's; ours speaks Russian only, as the program does.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
# makensis's default target is ANSI: the Russian names need Unicode, and the 64-bit program a
# 64-bit installer, which installs into the 64-bit Program Files and registers in the 64-bit
# registry. Given on the command line, the target holds before the script's first line; given
# later, InstallDir was already read for a 32-bit installer. cpack writes the value into
# CPackConfig.cmake as it is and reads it back, taking one backslash away, then splits makensis's
# command line at each space without one: so two backslashes, for one argument.
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS "-XTarget\\\\ ${nsis_target}")

# The packed files get the release time, and the ZIP its times and time zone, at cpack time.
set(CPACK_RESISTOR_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows-package-times.cmake)

include(CPack)
