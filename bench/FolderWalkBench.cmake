# The folder import on a large tree against `find`.
add_executable(tessaly-folder-bench FolderWalkBench.cpp)
set_target_properties(tessaly-folder-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_include_directories(tessaly-folder-bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(tessaly-folder-bench PRIVATE tessaly_folders tessaly_platform_qt tessaly_options)
