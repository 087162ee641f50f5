# The check cycle against a real POP3 server: tst_pop3reel starts a private Dovecot through this
# script (and is skipped where Dovecot is not installed).
target_compile_definitions(tst_pop3reel PRIVATE
    VIGIPOST_SERVEUR_DOVECOT="${CMAKE_CURRENT_SOURCE_DIR}/dovecot/serveur.sh")
set_tests_properties(tst_pop3reel PROPERTIES LABELS "pop3reel")
