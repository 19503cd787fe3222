# Settings shared by every target of the project.
add_library(marlet_common INTERFACE)
target_compile_features(marlet_common INTERFACE cxx_std_20)
target_compile_definitions(marlet_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_USE_QSTRINGBUILDER
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_STRICT_ITERATORS
  QT_NO_KEYWORDS
  # Nothing Qt deprecated up to 6.4, the version Debian 12 ships, is used. Qt 6.4 reads the
  # older name of the setting, later versions the newer one.
  QT_DISABLE_DEPRECATED_BEFORE=0x060400
  QT_DISABLE_DEPRECATED_UP_TO=0x060400
  MARLET_VERSION_STRING="${PROJECT_VERSION}"
  MARLET_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  MARLET_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  MARLET_VERSION_PATCH=${PROJECT_VERSION_PATCH}
  MARLET_BUILD_NUMBER=${MARLET_BUILD_NUMBER})
# QT_NO_CONTEXTLESS_CONNECT is left out: Qt 6.4 does not know it (it arrived in 6.7), so it
# would promise a check that does not happen. Connects name a context object by house rule.
target_compile_options(marlet_common INTERFACE -Wall -Wextra -Wpedantic
  -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wshadow)
if(MARLET_WERROR)
  target_compile_options(marlet_common INTERFACE -Werror)
endif()

# marlet_add_library(NAME DEPS dep1 dep2 ...)
# One static library per source folder: every .cpp/.h/.qrc in the folder belongs to it, and only
# the folder itself is exported as include path, so a layer sees only what it links.
function(marlet_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  if(srcs)
    file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    add_library(${name} STATIC ${srcs} ${hdrs})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC marlet_common ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE marlet_common ${ARG_DEPS})
  endif()
endfunction()

# marlet_add_test(NAME LABEL core|gui|webengine SOURCES ... LIBS ...)
function(marlet_add_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE marlet_common Qt6::Test ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    MARLET_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    MARLET_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;LC_ALL=C.UTF-8")
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt.
function(marlet_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# marlet_forbid_links(TARGET target FORBIDDEN lib1 lib2 ...)
# Fails the configuration when target reaches one of the forbidden libraries through its link
# libraries, directly or through other targets: the layers are checked, not only trusted.
function(_marlet_collect_links target out)
  set(seen ${${out}})
  if(target IN_LIST seen OR NOT TARGET ${target})
    set(${out} ${seen} PARENT_SCOPE)
    return()
  endif()
  list(APPEND seen ${target})
  get_target_property(type ${target} TYPE)
  set(links "")
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND links ${iface})
  endif()
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  foreach(link ${links})
    if(link MATCHES "^\\$<")
      continue()
    endif()
    if(TARGET ${link})
      get_target_property(aliased ${link} ALIASED_TARGET)
      if(aliased)
        list(APPEND seen ${link})
        set(link ${aliased})
      endif()
    endif()
    _marlet_collect_links(${link} seen)
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(marlet_forbid_links)
  cmake_parse_arguments(ARG "" "TARGET" "FORBIDDEN" ${ARGN})
  set(reached "")
  _marlet_collect_links(${ARG_TARGET} reached)
  foreach(forbidden ${ARG_FORBIDDEN})
    set(names ${forbidden})
    if(TARGET ${forbidden})
      get_target_property(aliased ${forbidden} ALIASED_TARGET)
      if(aliased)
        list(APPEND names ${aliased})
      endif()
    endif()
    foreach(name ${names})
      if(name IN_LIST reached)
        message(FATAL_ERROR "${ARG_TARGET} must not link ${forbidden}")
      endif()
    endforeach()
  endforeach()
endfunction()
