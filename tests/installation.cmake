# The install into a temporary prefix, run by an account that cannot write it, and the Debian
# package of the same build. The scripts print why when they skip.
add_test(NAME installation
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/installation/installation.sh ${CMAKE_BINARY_DIR} $<TARGET_FILE:tst_dossiersprogramme>
        ${PROJECT_VERSION})
add_test(NAME paquet_debian
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/installation/paquet.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(installation paquet_debian PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
