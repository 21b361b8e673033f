# cpack -G DEB: one Debian package holding everything cmake --install puts in place, with its dependencies
# computed by dpkg-shlibdeps from the programs and libraries it carries.
set(CPACK_PACKAGE_NAME salvora)
set(CPACK_PACKAGE_VENDOR "Salvora")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cópias de segurança agendadas, a partir da área de notificação")
# Lines of the package description stay under 80 columns, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION "\
O Salvora fica na área de notificação e, nos horários agendados, compacta os
arquivos escolhidos (ou os bancos de dados Firebird da família) num arquivo ZIP
conferido, mantendo um número de cópias anteriores numeradas. Inicia-se oculto
a cada sessão. O salvora-cli executa, lista e confere os mesmos agendamentos
sem janela, para servidores e scripts.")
set(CPACK_STRIP_FILES ON)

set(SALVORA_MAINTAINER "Equipe do Salvora <salvora@example.org>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SALVORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Our own libraries need no search folder: dpkg-shlibdeps follows the programs' run path ($ORIGIN) to the copies
# inside the package, and reads their own dependencies from them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts the windows were laid out with; no library names them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")

# A file under /etc is the administrator's: an upgrade keeps the changes made to it, and removing the package
# without purging keeps the file.
if(SALVORA_AUTOSTART_DIR MATCHES "^/etc/")
  file(WRITE ${CMAKE_BINARY_DIR}/pacote/conffiles "${SALVORA_AUTOSTART_DIR}/salvora.desktop\n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/pacote/conffiles)
endif()

include(CPack)
