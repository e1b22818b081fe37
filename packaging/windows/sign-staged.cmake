# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack once a package's files are in place: signs tavorin.exe there,
# when the build has a certificate.
if(CPACK_TAVORIN_SIGN_PKCS12)
    execute_process(COMMAND "${CPACK_TAVORIN_SIGN_TOOL}" "${CPACK_TAVORIN_SIGN_PKCS12}"
                            "${CPACK_TEMPORARY_DIRECTORY}/tavorin.exe"
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "tavorin.exe could not be signed in ${CPACK_TEMPORARY_DIRECTORY}")
    endif()
endif()
