# The check cycle against a real POP3 and IMAP server: tst_pop3reel starts a private Dovecot
# through tests/dovecot/serveur.sh (and is skipped where Dovecot is not installed).
set_tests_properties(tst_pop3reel PROPERTIES LABELS "pop3reel")
