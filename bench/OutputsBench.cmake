# The four outputs of the results list with many rows. Included from bench/CMakeLists.txt.
add_executable(tessaly-outputs-bench OutputsBench.cpp)
set_target_properties(tessaly-outputs-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_libraries(tessaly-outputs-bench PRIVATE tessaly_results_outputs tessaly_platform_qt tessaly_options)
