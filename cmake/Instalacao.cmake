# cmake --install: the programs, their two shared libraries, and (from dist/) the desktop's files.
include(GNUInstallDirs)

# The libraries are the programs' own, with generic names and no stable interface, so they stay in a folder of
# their own rather than among the system's; the programs find them through their run path, relative to
# where they are installed, so any prefix and DESTDIR work without LD_LIBRARY_PATH.
set(SALVORA_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/salvora)
file(RELATIVE_PATH _salvora_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${SALVORA_INSTALL_LIBDIR})
set(SALVORA_PROGRAMS Salvora salvora-cli)
set_target_properties(${SALVORA_PROGRAMS} PROPERTIES INSTALL_RPATH "$ORIGIN/${_salvora_bin_to_lib}")
# VexoFunc needs Platform too; the run path of a program is not searched for its libraries' own needs.
set_target_properties(VexoFunc Platform PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS ${SALVORA_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS VexoFunc Platform LIBRARY DESTINATION ${SALVORA_INSTALL_LIBDIR})
install(FILES ${SALVORA_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
