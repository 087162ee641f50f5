# `cpack -G DEB` in the build folder makes vigipost_<version>_<architecture>.deb from the install
# rules, its dependencies read from the libraries that the program and its module link.
set(CPACK_PACKAGE_NAME vigipost)
set(CPACK_PACKAGE_VENDOR "Équipe Vigipost")
set(CPACK_PACKAGE_CONTACT "Équipe Vigipost <contact@vigipost.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "avertisseur de courrier POP3 et IMAP pour le bureau")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.vigipost.example)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The keychain library opens libsecret at run time, where the libraries' list cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libsecret-1-0)
# Found at run time, not linked: the system's authorities for secure accounts, Qt's French
# texts for its own buttons, the opener of the help pages, and a keyring for the passwords.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates, qt6-translations-l10n, xdg-utils, gnome-keyring")
# The summary above becomes its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vigipost vit dans la zone de notification du bureau et, à l'intervalle
choisi, compte les messages qui attendent sur le serveur POP3, ou les
messages non lus de la boîte de réception IMAP, de chacun de vos comptes,
sans jamais les lire, les marquer ni les supprimer. Le résultat glisse
depuis le bord de l'écran dans une petite fenêtre, avec un son si vous le
souhaitez. Connexions SSL/TLS ou STARTTLS, certificat vérifié.")
include(CPack)
