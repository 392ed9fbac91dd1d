# SPDX-License-Identifier: GPL-3.0-or-later
# `make package`: a Debian package of the installed tree, tessaly_<version>_<arch>.deb. The version
# is the project's; the dependencies are read from the programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaly)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Team Quorvane")
set(CPACK_PACKAGE_CONTACT "Team Quorvane <support@quorvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pull columns of text out of many text files")
# The long description; its first line is the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tessaly is a desktop tool for pulling columns of text out of many text files.
You list input files (with a file dialog, whole folder trees, drag and drop,
or the shipped samples), choose how to cut each line - by start and end
position, each end a character number or marker characters, or by a
delimiter - and the pieces land in a results list, which can be saved as a
text file or a comma-delimited file, sent to a spreadsheet, or copied to the
clipboard.
.
The package also holds tessaly-extract, the same extraction as a command-line
program.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.quorvane.example/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so no library names them: the window cannot open without the
# platform plugins; folders, web pages and the workbook open through xdg-open. Emoji in the
# rows and messages show in colour with a colour emoji font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-noto-color-emoji")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
