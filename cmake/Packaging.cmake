# The Debian package of the two programs (cpack -G DEB, or the "package"
# target), laid out as Debian wants it:
#   /usr/lib/quintarel          the programs and their Firebird root
#   /usr/share/quintarel        report templates, manual, reference data
#   /usr/share/doc/quintarel    copyright and changelog
#   /etc/quintarel              the installation's connection settings and
#                               the engine's configuration (configuration files)
# The programs use Debian's Firebird engine: their Firebird root holds only
# links to our configuration and to the system's character-set module. Users
# cannot write any of it: on the first start each user gets his own folder
# with his database and settings (~/.local/share/Quintarel), which removing
# the package leaves in place.
set(QUINTAREL_PASTA_PROGRAMA lib/quintarel)
set(QUINTAREL_PASTA_DADOS share/quintarel)
set(QUINTAREL_PASTA_DOC share/doc/quintarel)
set(QUINTAREL_CONFIGURACAO /etc/quintarel)

install(TARGETS Quintarel Salvora RUNTIME DESTINATION ${QUINTAREL_PASTA_PROGRAMA})
# The installation's connection settings, copied for each user at his first
# start, and the engine's configuration (SuperClassic): configuration files of
# the system, kept across upgrades when the administrator changed them, seen
# where the programs look for them through links.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/anydac.ini ${FB_PRIVATE_ROOT}/firebird.conf
        DESTINATION ${QUINTAREL_CONFIGURACAO})
# Report templates, the manual and the official rate tables (imported into
# each user's new database), where the programs find them beside /usr/lib.
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/Reports/ DESTINATION ${QUINTAREL_PASTA_DADOS}/Reports)
install(DIRECTORY ${MANUAL_SAIDA_DIR}/ DESTINATION ${QUINTAREL_PASTA_DADOS}/Help)
install(FILES ${CMAKE_SOURCE_DIR}/resources/reference-data/irrf_aliquotas.txt
              ${CMAKE_SOURCE_DIR}/resources/reference-data/inss_quintar_aliquotas.txt
              ${CMAKE_SOURCE_DIR}/resources/reference-data/sest_senat_aliquotas.txt
        DESTINATION ${QUINTAREL_PASTA_DADOS}/Workspace)

# Changelog and manual pages, compressed as policy wants (gzip -9n: no name
# nor time stamp, the same bytes at every build).
set(QUINTAREL_PACOTE_GERADO ${CMAKE_BINARY_DIR}/pacote)
set(pacote_comprimidos)
foreach(origem packaging/changelog packaging/man/quintarel.1 packaging/man/salvora.1)
  get_filename_component(nome ${origem} NAME)
  add_custom_command(OUTPUT ${QUINTAREL_PACOTE_GERADO}/${nome}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUINTAREL_PACOTE_GERADO}
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/${origem} > ${QUINTAREL_PACOTE_GERADO}/${nome}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/${origem}
    VERBATIM)
  list(APPEND pacote_comprimidos ${QUINTAREL_PACOTE_GERADO}/${nome}.gz)
endforeach()
add_custom_target(pacote_documentos ALL DEPENDS ${pacote_comprimidos})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${QUINTAREL_PACOTE_GERADO}/changelog.gz
        DESTINATION ${QUINTAREL_PASTA_DOC})
install(FILES ${QUINTAREL_PACOTE_GERADO}/quintarel.1.gz ${QUINTAREL_PACOTE_GERADO}/salvora.1.gz
        DESTINATION share/man/man1)

# Commands on the path, the links of the programs' folder and of the Firebird
# root (the character-set module is the system's, named relatively as policy
# wants for a link inside /usr).
file(RELATIVE_PATH fb_intl_relativo /usr/${QUINTAREL_PASTA_PROGRAMA}/firebird/intl ${FB_INTL_MODULE})
install(CODE "
  set(raiz \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${raiz}/bin\" \"\${raiz}/${QUINTAREL_PASTA_PROGRAMA}/firebird/intl\")
  file(CREATE_LINK ../${QUINTAREL_PASTA_PROGRAMA}/Quintarel \"\${raiz}/bin/quintarel\" SYMBOLIC)
  file(CREATE_LINK ../${QUINTAREL_PASTA_PROGRAMA}/Salvora \"\${raiz}/bin/salvora\" SYMBOLIC)
  file(CREATE_LINK ${QUINTAREL_CONFIGURACAO}/anydac.ini \"\${raiz}/${QUINTAREL_PASTA_PROGRAMA}/anydac.ini\" SYMBOLIC)
  file(CREATE_LINK ${QUINTAREL_CONFIGURACAO}/firebird.conf \"\${raiz}/${QUINTAREL_PASTA_PROGRAMA}/firebird/firebird.conf\" SYMBOLIC)
  file(CREATE_LINK ${fb_intl_relativo} \"\${raiz}/${QUINTAREL_PASTA_PROGRAMA}/firebird/intl/libfbintl.so\" SYMBOLIC)
")
# A stripped program also loses the compilers' notes, as Debian's dh_strip
# does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(programa Quintarel Salvora)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUINTAREL_PASTA_PROGRAMA}/\${programa}\")
    endforeach()
  endif()
")
# Menu entries with their icons, and the AppStream description.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quintarel.desktop ${CMAKE_SOURCE_DIR}/packaging/quintarel-salvora.desktop
        DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/quintarel.svg ${CMAKE_SOURCE_DIR}/packaging/quintarel-salvora.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/br.com.vornsoft.quintarel.metainfo.xml DESTINATION share/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quintarel)
set(CPACK_PACKAGE_VENDOR "Vornsoft")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Livro caixa e impostos do profissional autônomo")
# The extended description (CPack puts the summary above it), in lines of at
# most 80 characters.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quintarel mantém o livro caixa do profissional autônomo, os RPAs e as
obrigações, e calcula a GPS, o DARF do carnê-leão e o SEST/SENAT.
Inclui o utilitário de cópia de segurança Salvora e o manual em português.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vornsoft <suporte@vornsoft.com.br>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.vornsoft.com.br")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The libraries the programs link to are found by dpkg-shlibdeps. Loaded at
# run time and so named here: Debian's Firebird engine with its plugins and
# character sets, the toolkit's platform plugins, its Portuguese dialogs and
# SVG support (the icons), and the report templates' fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "firebird3.0-server-core, qt6-qpa-plugins, qt6-translations-l10n, libqt6svg6, fonts-liberation2")
# Opening documents and the manual with the desktop's programs, and
# installing updates as administrator.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, pkexec")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/conffiles)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The package check among the tests where its tools are installed
# (scripts/install-deps.sh installs them); it installs the package on the
# machine, so it runs alone, and only as root. A build without Debian's flags
# (the sanitizer build among them) makes no package worth checking.
find_program(QUINTAREL_LINTIAN lintian)
find_program(QUINTAREL_HARDENING_CHECK hardening-check)
find_program(QUINTAREL_DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(QUINTAREL_APPSTREAMCLI appstreamcli)
if(QUINTAREL_LINTIAN AND QUINTAREL_HARDENING_CHECK AND QUINTAREL_DESKTOP_FILE_VALIDATE AND QUINTAREL_APPSTREAMCLI
   AND QUINTAREL_DEBIAN_FLAGS AND DPKG_BUILDFLAGS AND NOT QUINTAREL_SANITIZE)
  add_test(NAME PacoteDebian COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/testa-pacote.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(PacoteDebian PROPERTIES RUN_SERIAL TRUE TIMEOUT 600 SKIP_RETURN_CODE 77)
endif()
