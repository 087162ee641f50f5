# Signing in by authorization, and the accounts page's test of it, against the suite's Dovecot (skipped where Dovecot is not installed).
set_tests_properties(tst_connexionautorisation tst_testerautorisation PROPERTIES LABELS "pop3reel")
