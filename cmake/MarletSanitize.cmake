# Sanitizer and fuzzing builds (clang). Both instrument every target of the build, so they go in
# a build folder of their own (scripts/sanitize.sh, scripts/fuzz.sh).
#   MARLET_SANITIZE  AddressSanitizer + UndefinedBehaviorSanitizer; any report ends the program.
#   MARLET_FUZZ      also adds libFuzzer coverage and builds the harnesses of fuzz/.
option(MARLET_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(MARLET_FUZZ "Build the libFuzzer harnesses of fuzz/ (clang only; implies MARLET_SANITIZE)" OFF)

if(MARLET_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MARLET_FUZZ needs clang (configure with CXX=clang++)")
  endif()
  set(MARLET_SANITIZE ON)
endif()

if(MARLET_SANITIZE)
  # vptr checks are left out: Qt's own classes trip them across library boundaries.
  set(_marlet_san -fsanitize=address,undefined -fno-sanitize=vptr
      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${_marlet_san})
  add_link_options(${_marlet_san})
  if(MARLET_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()
