# SPDX-License-Identifier: GPL-3.0-or-later
# Settings every target of the project's own code gets.
add_library(tessaly_options INTERFACE)
target_compile_options(tessaly_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
if(TESSALY_WERROR)
  target_compile_options(tessaly_options INTERFACE -Werror)
endif()
target_compile_definitions(tessaly_options INTERFACE
  QT_NO_URL_CAST_FROM_STRING QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_FOREACH)
if(TESSALY_SANITIZE)
  target_compile_options(tessaly_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tessaly_options INTERFACE -fsanitize=address,undefined)
endif()
if(TESSALY_TSAN)
  if(TESSALY_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer need builds of their own")
  endif()
  target_compile_options(tessaly_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tessaly_options INTERFACE -fsanitize=thread)
endif()
