# cmake -DCHANGELOG=<debian/changelog> -DVERSION=<project version> -P version_debian.cmake
# Fails unless the changelog's newest entry, its first line, carries the project's version.
file(STRINGS ${CHANGELOG} premiere_ligne LIMIT_COUNT 1)
if(NOT premiere_ligne MATCHES "^vigipost \\(([^)]+)\\) ")
    message(FATAL_ERROR "${CHANGELOG} ne commence pas par « vigipost (<version>) » : ${premiere_ligne}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "${CHANGELOG} annonce la version ${CMAKE_MATCH_1}, le projet la version ${VERSION}.")
endif()
