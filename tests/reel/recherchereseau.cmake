# The search for an account's settings against real servers: tst_recherchereseau runs itself inside
# the private network of tests/reseau/espace.sh (root only; skipped elsewhere), with dnsmasq, a web
# server and Dovecot answering for test domains.
set_tests_properties(tst_recherchereseau PROPERTIES LABELS "reseau" SKIP_RETURN_CODE 77)
