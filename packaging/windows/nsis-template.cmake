# SPDX-License-Identifier: GPL-3.0-or-later
# CPack's NSIS template, made into a 64-bit installer in French only.
# In: TAVORIN_NSIS_TEMPLATE_IN (CMake's template), TAVORIN_NSIS_TEMPLATE (the
# edited copy). Included by the configure, or run alone:
#   cmake -DTAVORIN_NSIS_TEMPLATE_IN=... -DTAVORIN_NSIS_TEMPLATE=... -P nsis-template.cmake
# Each edit must find its text: a CMake whose template reads otherwise would
# give a 32-bit or an all-languages installer without a word.
file(READ "${TAVORIN_NSIS_TEMPLATE_IN}" template)

set(languages "(  !insertmacro MUI_LANGUAGE \"[A-Za-z]+\"[^\n]*\n)+")
if(NOT template MATCHES "${languages}")
    message(FATAL_ERROR "${TAVORIN_NSIS_TEMPLATE_IN}: no MUI_LANGUAGE list where it was; "
        "the installer's languages cannot be cut down to French.")
endif()
string(REGEX REPLACE "${languages}" "  !insertmacro MUI_LANGUAGE \"French\"\n" template "${template}")

set(defines "\n;--------------------------------\n; You must define these values")
string(FIND "${template}" "${defines}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${TAVORIN_NSIS_TEMPLATE_IN}: the line after which the installer is "
        "made a 64-bit program (Target amd64-unicode) is not there.")
endif()
string(REPLACE "${defines}" "\nTarget amd64-unicode\n${defines}" template "${template}")

file(WRITE "${TAVORIN_NSIS_TEMPLATE}" "${template}")
