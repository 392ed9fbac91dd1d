# Whole folders, drops and the sample files: the folder routines and the commands built on them.
add_library(tessaly_folders STATIC
  AddFolder.cpp
  FolderImport.cpp
  FileDrop.cpp
  SampleFiles.cpp
)
target_include_directories(tessaly_folders PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tessaly_folders PUBLIC Qt6::Widgets tessaly_filelist tessaly_support tessaly_platform_api PRIVATE tessaly_options)

# The sample files ship in "Samples" beside the program.
set(TESSALY_SAMPLE_FILES
  .notes.txt
  inventory.txt
  orders.csv
  pricelist.htm
  warehouse.log
  ~draft.txt
)
set(TESSALY_SAMPLE_OUTPUTS)
foreach(sample IN LISTS TESSALY_SAMPLE_FILES)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/Samples/${sample}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/samples/${sample} ${CMAKE_BINARY_DIR}/Samples/${sample}
    DEPENDS ${PROJECT_SOURCE_DIR}/samples/${sample}
    VERBATIM)
  list(APPEND TESSALY_SAMPLE_OUTPUTS ${CMAKE_BINARY_DIR}/Samples/${sample})
endforeach()
add_custom_target(tessaly_samples DEPENDS ${TESSALY_SAMPLE_OUTPUTS})
add_dependencies(tessaly_folders tessaly_samples)
