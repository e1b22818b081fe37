# SPDX-License-Identifier: GPL-3.0-or-later
# The releases, from the one place they are written: the Debian changelog.
# Its newest entry gives the version and the date that the program, the
# Windows resources and installer, the manual and the software centres'
# metainfo carry; every entry gives a release of the metainfo, its notes
# the entry's items.
# Out: TAVORIN_VERSION, TAVORIN_RELEASE_DATE (YYYY-MM-DD), TAVORIN_RELEASES_XML.
set(changelog ${CMAKE_CURRENT_LIST_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} lines ENCODING UTF-8)

set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(TAVORIN_VERSION "")
set(TAVORIN_RELEASES_XML "")
set(version "")
set(items "")
set(item "")
macro(tavorin_end_item)
    if(NOT item STREQUAL "")
        string(REPLACE "&" "&amp;" item "${item}")
        string(REPLACE "<" "&lt;" item "${item}")
        string(REPLACE ">" "&gt;" item "${item}")
        string(APPEND items "          <li>${item}</li>\n")
        set(item "")
    endif()
endmacro()
foreach(line IN LISTS lines)
    if(line MATCHES "^tavorin \\(([0-9.]+)\\) ")
        set(version ${CMAKE_MATCH_1})
        set(items "")
    elseif(line MATCHES "^  \\* (.*)$")
        tavorin_end_item()
        set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^    (.*)$" AND NOT item STREQUAL "")
        string(APPEND item " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        tavorin_end_item()
        list(FIND months ${CMAKE_MATCH_2} month)
        if(version STREQUAL "" OR month EQUAL -1 OR items STREQUAL "")
            message(FATAL_ERROR "${changelog}: an entry without a version, a date or an item: ${line}")
        endif()
        math(EXPR month "${month} + 1")
        set(day ${CMAKE_MATCH_1})
        set(date ${CMAKE_MATCH_3}-0${month}-0${day})
        string(REGEX REPLACE "-0([0-9][0-9])" "-\\1" date "${date}")
        if(TAVORIN_VERSION STREQUAL "")
            set(TAVORIN_VERSION ${version})
            set(TAVORIN_RELEASE_DATE ${date})
        endif()
        string(APPEND TAVORIN_RELEASES_XML
            "    <release version=\"${version}\" date=\"${date}\">\n"
            "      <description>\n"
            "        <ul>\n${items}"
            "        </ul>\n"
            "      </description>\n"
            "    </release>\n")
        set(version "")
    endif()
endforeach()
if(TAVORIN_VERSION STREQUAL "")
    message(FATAL_ERROR "${changelog}: no release found")
endif()
string(STRIP "${TAVORIN_RELEASES_XML}" TAVORIN_RELEASES_XML)
