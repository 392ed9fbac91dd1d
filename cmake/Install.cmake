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
