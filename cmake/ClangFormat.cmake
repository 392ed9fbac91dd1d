# SPDX-License-Identifier: GPL-3.0-or-later
# The project's own C++ files against its .clang-format: `cmake --build <dir> --target format`
# rewrites them, and the CTest test format_check (so `make test`, and CI) fails on any that differ.
find_program(CLANG_FORMAT NAMES clang-format-14 clang-format)

set(TESSALY_FORMAT_FOLDERS app bench cli extract filelist platform results support tests ui)
set(TESSALY_FORMAT_GLOBS)
foreach(folder IN LISTS TESSALY_FORMAT_FOLDERS)
  list(APPEND TESSALY_FORMAT_GLOBS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
endforeach()
file(GLOB_RECURSE TESSALY_FORMAT_FILES CONFIGURE_DEPENDS ${TESSALY_FORMAT_GLOBS})

if(CLANG_FORMAT)
  add_custom_target(format
    COMMAND ${CLANG_FORMAT} -i --style=file ${TESSALY_FORMAT_FILES}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Formatting the project's C++ files"
    VERBATIM)
endif()

function(tessaly_add_format_check)
  if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "clang-format not found: scripts/install-deps installs it")
  endif()
  add_test(NAME format_check
    COMMAND ${CLANG_FORMAT} --dry-run --Werror --style=file ${TESSALY_FORMAT_FILES}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()
