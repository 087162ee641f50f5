# The keyring against a real Secret Service: these programs run themselves inside the private
# gnome-keyring session that tests/trousseau/session.sh makes (and are skipped where gnome-keyring
# is missing); tst_trousseaureel checks against the private Dovecot as well.
set_tests_properties(tst_trousseausysteme tst_trousseaureel PROPERTIES LABELS "trousseau" SKIP_RETURN_CODE 77)
