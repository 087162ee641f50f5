# Signing in by authorization against the suite's Dovecot (skipped where Dovecot is not installed).
set_tests_properties(tst_connexionautorisation PROPERTIES LABELS "pop3reel")
