# Warnings and sanitizers shared by every target of the project.
add_library(quellaro_warnings INTERFACE)
target_compile_options(quellaro_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wno-missing-field-initializers)

if(QUELLARO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzzing: every target gets libFuzzer's coverage hooks and the sanitizers; the fuzz targets
# themselves link libFuzzer's driver (tests/fuzz).
if(QUELLARO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUELLARO_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# quellaro_hot_code(NAME): NAME runs millions of draws in the tests (the machine math, the rules it
# runs, the content build and its math gate). Under the sanitizers it is compiled with -O1, which
# keeps every check but makes those tests several times faster than at -O0.
function(quellaro_hot_code name)
  if(QUELLARO_SANITIZE)
    target_compile_options(${name} PRIVATE -O1)
  endif()
endfunction()

# quellaro_target(NAME): applies the project's warnings to NAME.
function(quellaro_target name)
  target_link_libraries(${name} PRIVATE quellaro_warnings)
endfunction()
