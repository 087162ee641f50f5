# The whole program on a desktop, as a user runs it: Xvfb, openbox, trayer, and the real POP3
# server on 127.0.0.1:110. The script prints why when it skips.
add_test(NAME e2e_bureau COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/bureau.sh $<TARGET_FILE:vigipost>)
set_tests_properties(e2e_bureau PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE LABELS machine)
