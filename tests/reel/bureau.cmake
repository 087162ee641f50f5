# The desktop's online accounts against a fake service (python3-dbusmock): these programs run
# themselves on the private session bus of tests/trousseau/session.sh (and are skipped where it
# or dbusmock is missing).
set_tests_properties(tst_comptesbureau tst_verificationbureau tst_pagecomptesbureau tst_sessioncompte PROPERTIES LABELS "bureau" SKIP_RETURN_CODE 77)
