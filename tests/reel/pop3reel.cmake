# The check cycle against a real POP3 and IMAP server: tst_pop3reel starts a private Dovecot
# through tests/dovecot/serveur.sh (and is skipped where Dovecot is not installed).
set_tests_properties(tst_pop3reel PROPERTIES LABELS "pop3reel")
# The immediate mode (IDLE) against the same private Dovecot.
set_tests_properties(tst_immediatreel PROPERTIES LABELS "pop3reel")
