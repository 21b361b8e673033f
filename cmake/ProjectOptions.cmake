# One interface target carries the language level, the warnings and the Qt text-cast guards. Every target of
# the project links it, so no global flag is ever edited.
add_library(salvora_options INTERFACE)
target_compile_features(salvora_options INTERFACE cxx_std_20)
target_compile_options(salvora_options INTERFACE -Wall -Wextra)
if(SALVORA_WERROR)
  target_compile_options(salvora_options INTERFACE -Werror)
endif()
# Every crossing between Windows-1252 bytes and QString must go through the codec helper, so Qt's implicit
# conversions are switched off.
target_compile_definitions(salvora_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY QT_NO_KEYWORDS)
if(SALVORA_SANITIZE)
  target_compile_options(salvora_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(salvora_options INTERFACE -fsanitize=address,undefined)
endif()
