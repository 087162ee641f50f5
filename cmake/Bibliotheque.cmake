# A static library made of the sources that match the given patterns. Files named *_linux.cpp or
# *_windows.cpp hold what only exists on one system and are built on that system only.
function(vigipost_bibliotheque nom)
    file(GLOB sources CONFIGURE_DEPENDS ${ARGN})
    if(WIN32)
        list(FILTER sources EXCLUDE REGEX "_linux\\.cpp$")
    else()
        list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
    endif()
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    qt_add_library(${nom} STATIC ${sources})
endfunction()
