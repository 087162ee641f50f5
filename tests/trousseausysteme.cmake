# The keyring against a real Secret Service: tst_trousseausysteme runs itself inside the private
# gnome-keyring session that this script makes (and is skipped where gnome-keyring is missing).
target_compile_definitions(tst_trousseausysteme PRIVATE
    VIGIPOST_SESSION_TROUSSEAU="${CMAKE_CURRENT_SOURCE_DIR}/trousseau/session.sh")
set_tests_properties(tst_trousseausysteme PROPERTIES LABELS "trousseau" SKIP_RETURN_CODE 77)
