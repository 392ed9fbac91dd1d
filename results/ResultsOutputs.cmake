# The four outputs of the results list: text file, comma-delimited file, clipboard, spreadsheet.
# Included from results/CMakeLists.txt.
add_library(tessaly_results_outputs STATIC
  ListData.cpp
  SaveTextCommand.cpp
  SaveComma.cpp
  CopyListToClipboard.cpp
  ExcelExport.cpp
  ResultsOutputCommands.cpp
)
target_include_directories(tessaly_results_outputs PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tessaly_results_outputs
  PUBLIC tessaly_results_core tessaly_support tessaly_platform_api Qt6::Core
  PRIVATE tessaly_options)
