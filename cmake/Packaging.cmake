# The Debian package of the two programs (cpack -G DEB, or the "package"
# target). Everything of the program lies in lib/quintarel, which its users
# cannot write: on the first start each user gets his own folder with his
# database and settings (~/.local/share/Quintarel), which removing the
# package leaves in place.
set(QUINTAREL_PASTA_PROGRAMA lib/quintarel)

install(TARGETS Quintarel Salvora RUNTIME DESTINATION ${QUINTAREL_PASTA_PROGRAMA})
# The installation's connection settings, copied for each user at his first
# start: a configuration file of the system (kept across upgrades when the
# administrator changed it), seen beside the programs through a link.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/anydac.ini DESTINATION /etc/quintarel)
# Private Firebird root (SuperClassic), without the lock files of the build's runs.
install(DIRECTORY ${FB_PRIVATE_ROOT}/ DESTINATION ${QUINTAREL_PASTA_PROGRAMA}/firebird
        PATTERN lock EXCLUDE PATTERN "*.log" EXCLUDE)
# Report templates and the manual, as the build lays them out beside the programs.
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/Reports/ DESTINATION ${QUINTAREL_PASTA_PROGRAMA}/Reports)
install(DIRECTORY ${MANUAL_SAIDA_DIR}/ DESTINATION ${QUINTAREL_PASTA_PROGRAMA}/Help)
# The official rate tables, imported into each user's new database.
install(FILES ${CMAKE_SOURCE_DIR}/resources/reference-data/irrf_aliquotas.txt
              ${CMAKE_SOURCE_DIR}/resources/reference-data/inss_quintar_aliquotas.txt
              ${CMAKE_SOURCE_DIR}/resources/reference-data/sest_senat_aliquotas.txt
        DESTINATION ${QUINTAREL_PASTA_PROGRAMA}/Workspace)
# Commands on the path, the menu entry and its icon.
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK ../${QUINTAREL_PASTA_PROGRAMA}/Quintarel \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/quintarel\" SYMBOLIC)
  file(CREATE_LINK ../${QUINTAREL_PASTA_PROGRAMA}/Salvora \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/salvora\" SYMBOLIC)
  file(CREATE_LINK /etc/quintarel/anydac.ini \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUINTAREL_PASTA_PROGRAMA}/anydac.ini\" SYMBOLIC)
")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quintarel.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/quintarel.svg DESTINATION share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quintarel)
set(CPACK_PACKAGE_VENDOR "Vornsoft")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Livro caixa e impostos do profissional autônomo")
set(CPACK_PACKAGE_DESCRIPTION
    "Quintarel mantém o livro caixa do profissional autônomo, os RPAs e as obrigações, e calcula a GPS, o DARF do carnê-leão e o SEST/SENAT. Inclui o utilitário de cópia de segurança Salvora e o manual em português.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vornsoft <suporte@vornsoft.com.br>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs and the private engine link to, found by
# dpkg-shlibdeps; the toolkit's platform plugins are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libicu72, libqt6charts6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/conffiles)
set(CPACK_STRIP_FILES ON)
include(CPack)
