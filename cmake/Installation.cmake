# `cmake --install <build> --prefix <prefix>` lays the program out as a desktop application: the
# executable, its sound module and its documents (installed with resources/), a menu entry with
# its desktop actions, the icon in every size of the icon theme, and the AppStream metadata.
install(TARGETS vigipost RUNTIME DESTINATION ${VIGIPOST_INSTALLATION_PROGRAMME})
install(TARGETS vigipost_son LIBRARY DESTINATION ${VIGIPOST_INSTALLATION_MODULE})
# Only system libraries are linked: the installed files need no search path of their own.
set_target_properties(vigipost vigipost_son PROPERTIES INSTALL_RPATH "")

set(ressources ${CMAKE_SOURCE_DIR}/resources)
install(FILES ${ressources}/vigipost.desktop DESTINATION share/applications)
# The release it describes is the project's own version.
configure_file(${ressources}/example.vigipost.Vigipost.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/example.vigipost.Vigipost.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/example.vigipost.Vigipost.metainfo.xml DESTINATION share/metainfo)
install(FILES ${ressources}/icons/src/vigipost.svg DESTINATION share/icons/hicolor/scalable/apps)
# The sizes the program itself shows, and the larger ones that only menus and stores use
# (rendered from icons/src/vigipost.svg).
file(GLOB images_produit CONFIGURE_DEPENDS
    ${ressources}/icons/vigipost-*.png ${ressources}/icons/hicolor/vigipost-*.png)
foreach(image IN LISTS images_produit)
    string(REGEX MATCH "-([0-9]+)\\.png$" taille ${image})
    set(taille ${CMAKE_MATCH_1})
    install(FILES ${image} DESTINATION share/icons/hicolor/${taille}x${taille}/apps RENAME vigipost.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/doc/vigipost.1 DESTINATION share/man/man1)
