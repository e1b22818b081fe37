# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the edit of CPack's NSIS template on CMake's own template (MODE=edit),
# or on one without its language list or without the line the edit follows
# (MODE=no-languages, MODE=no-target), which must stop with an error.
# cmake -DMODE=... -DSCRIPT=<nsis-template.cmake> -DWORK=<folder> -P nsis_template.cmake
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in template)
if(MODE STREQUAL "no-languages")
    string(REGEX REPLACE "  !insertmacro MUI_LANGUAGE[^\n]*\n" "" template "${template}")
elseif(MODE STREQUAL "no-target")
    string(REPLACE "; You must define these values" "; Values" template "${template}")
endif()
set(TAVORIN_NSIS_TEMPLATE_IN ${WORK}/${MODE}.in)
set(TAVORIN_NSIS_TEMPLATE ${WORK}/${MODE}.out)
file(WRITE ${TAVORIN_NSIS_TEMPLATE_IN} "${template}")
file(REMOVE ${TAVORIN_NSIS_TEMPLATE})
include(${SCRIPT})

file(READ ${TAVORIN_NSIS_TEMPLATE} edited)
string(REGEX MATCHALL "!insertmacro MUI_LANGUAGE \"[A-Za-z]+\"" languages "${edited}")
if(NOT languages STREQUAL "!insertmacro MUI_LANGUAGE \"French\"")
    message(FATAL_ERROR "languages after the edit: ${languages}")
endif()
string(REGEX MATCHALL "\nTarget amd64-unicode\n" targets "${edited}")
list(LENGTH targets count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "\"Target amd64-unicode\" is in the edited template ${count} times")
endif()
message(STATUS "ok: the edited template has French only and Target amd64-unicode once")
