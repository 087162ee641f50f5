# The install into a temporary prefix, run by an account that cannot write it; it needs root and
# another account, hence its label. The script prints why when it skips.
add_test(NAME installation
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/installation/installation.sh ${CMAKE_BINARY_DIR} $<TARGET_FILE:tst_dossiersprogramme>
        ${PROJECT_VERSION})
set_tests_properties(installation PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS machine)
# The Debian package's version is the project's.
add_test(NAME version_debian
    COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${CMAKE_SOURCE_DIR}/debian/changelog -DVERSION=${PROJECT_VERSION}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/installation/version_debian.cmake)
# The manual page renders without a warning and lists the options of `vigipost --aide`, no more.
add_test(NAME page_manuel
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/installation/page_manuel.sh ${CMAKE_SOURCE_DIR}/doc/vigipost.1
        $<TARGET_FILE:vigipost>)
set_tests_properties(page_manuel PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT "LC_ALL=C.UTF-8")
