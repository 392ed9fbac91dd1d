# The clipboard and the spreadsheet backend (an .xlsx file written with libxlsxwriter).
# Included from platform/CMakeLists.txt, after the Qt implementations.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)

add_library(tessaly_platform_outputs STATIC
  QtClipboard.cpp
  XlsxSpreadsheet.cpp
)
target_link_libraries(tessaly_platform_outputs
  PUBLIC tessaly_platform_api tessaly_support Qt6::Gui
  PRIVATE PkgConfig::XLSXWRITER tessaly_options)

# The desktop program gets them with the other Qt implementations.
target_link_libraries(tessaly_platform_qt PUBLIC tessaly_platform_outputs)
