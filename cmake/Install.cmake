# SPDX-License-Identifier: GPL-3.0-or-later
# Where everything goes on `cmake --install` (and in the package): the two programs in bin/, what
# ships beside the program in the build folder in share/tessaly/, and the desktop's files.
include(GNUInstallDirs)

set(TESSALY_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/tessaly)

# The installed program finds its shipped files from its own folder (support/ShippedFiles.cpp),
# so the installed tree can be moved as a whole.
file(RELATIVE_PATH TESSALY_SHIPPED_FROM_PROGRAM
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tessaly)
target_compile_definitions(tessaly_support PRIVATE
  TESSALY_SHIPPED_FROM_PROGRAM="${TESSALY_SHIPPED_FROM_PROGRAM}")

install(TARGETS tessaly tessaly-extract RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The hand pointer, the start-up picture folder and the example skin, then the samples.
install(DIRECTORY app/shipped/ DESTINATION ${TESSALY_INSTALL_DATADIR})
install(DIRECTORY samples/ DESTINATION ${TESSALY_INSTALL_DATADIR}/Samples)

# The desktop's menu entry, icon and software-catalogue record.
set(TESSALY_APP_ID example.quorvane.tessaly)
install(FILES packaging/${TESSALY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${TESSALY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES app/icon/tessaly.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES app/icon/tessaly-256.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
  RENAME tessaly.png)
install(FILES app/icon/tessaly.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual pages carry the version; installed compressed, as Debian keeps them.
set(TESSALY_MAN_PAGES tessaly tessaly-extract)
set(man_outputs)
foreach(page IN LISTS TESSALY_MAN_PAGES)
  configure_file(packaging/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/man/${page}.1
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1
    VERBATIM)
  list(APPEND man_outputs ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
add_custom_target(tessaly_man ALL DEPENDS ${man_outputs})
install(FILES ${man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Where bash-completion looks for a command's completion when it is first needed.
install(FILES packaging/tessaly-extract.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tessaly-extract)

# The licence and the history, where Debian keeps them for every package: the copyright file in
# its machine-readable form, the changelog compressed (a package without a Debian revision is
# its own upstream, so the file is changelog.gz).
set(TESSALY_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/tessaly)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(tessaly_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DESTINATION ${TESSALY_INSTALL_DOCDIR})
