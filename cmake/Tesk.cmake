# Helpers shared by the package CMakeLists files.
#
# Every package directory holds one library target; include paths are
# relative to the repository root, e.g. #include "base/core/utils/ustring.h".

# The libraries in their order, from the bottom up: cmake/layers.txt (one
# directory a line, a root library with "root" and the libraries it may
# use). A library may depend only on libraries listed above it; a root
# library only on those named on its line.
set(TESK_LAYER_DIRS)
set(_tesk_layer_index 0)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/layers.txt _tesk_layer_lines)
foreach(line IN LISTS _tesk_layer_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" words "${line}")
  list(POP_FRONT words dir)
  if(dir IN_LIST TESK_LAYER_DIRS)
    message(FATAL_ERROR "cmake/layers.txt: ${dir} is listed twice")
  endif()
  list(APPEND TESK_LAYER_DIRS ${dir})
  set(TESK_LAYER_ROOT_${_tesk_layer_index} FALSE)
  if(words)
    list(POP_FRONT words kind)
    if(NOT kind STREQUAL "root")
      message(FATAL_ERROR "cmake/layers.txt: bad line: ${line}")
    endif()
    set(TESK_LAYER_ROOT_${_tesk_layer_index} TRUE)
    set(TESK_LAYER_USES_${_tesk_layer_index} ${words})
  endif()
  math(EXPR _tesk_layer_index "${_tesk_layer_index} + 1")
endforeach()

# _tesk_layer_of(out dir): the index in TESK_LAYER_DIRS of the library that
# holds the directory (the longest listed directory containing it), or -1.
function(_tesk_layer_of out dir)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  set(best -1)
  set(best_length 0)
  set(i 0)
  foreach(d IN LISTS TESK_LAYER_DIRS)
    string(LENGTH "${d}" length)
    if((rel STREQUAL d OR rel MATCHES "^${d}/") AND length GREATER best_length)
      set(best ${i})
      set(best_length ${length})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# _tesk_check_deps(name kind dir deps...): every dependency of the library
# (kind "library") or test program (kind "test") of the directory is a
# target, and for a library one listed above it in cmake/layers.txt; a root
# library uses only the libraries on its line. Imported targets (system
# libraries, Name::name) are left to CMake.
function(_tesk_check_deps name kind dir)
  _tesk_layer_of(me ${dir})
  if(me LESS 0)
    message(FATAL_ERROR "${name}: ${dir} is not listed in cmake/layers.txt")
  endif()
  list(GET TESK_LAYER_DIRS ${me} my_dir)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "::")
      continue() # an imported target of a system library (CMake checks it)
    endif()
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${name}: the dependency ${dep} is not a library of the tree "
                          "(misspelt, or listed below ${my_dir} in cmake/layers.txt)")
    endif()
    get_target_property(imported ${dep} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(dep_source ${dep} SOURCE_DIR)
    _tesk_layer_of(other ${dep_source})
    list(GET TESK_LAYER_DIRS ${other} other_dir)
    if(kind STREQUAL "library" AND NOT other LESS me)
      message(FATAL_ERROR "${name} (${my_dir}) may not depend on ${dep} (${other_dir}): "
                          "it is not listed above it in cmake/layers.txt")
    endif()
    if(TESK_LAYER_ROOT_${me} AND NOT other_dir STREQUAL my_dir
       AND NOT other_dir IN_LIST TESK_LAYER_USES_${me})
      message(FATAL_ERROR "${name} (${my_dir}) is a root library: it may not depend on "
                          "${dep} (${other_dir})")
    endif()
  endforeach()
endfunction()

# tesk_add_layers(): adds the directory of each library of cmake/layers.txt
# that is in the tree, in order, so that a library's dependencies are
# targets by the time it is added.
function(tesk_add_layers)
  foreach(dir IN LISTS TESK_LAYER_DIRS)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
    endif()
  endforeach()
endfunction()

# tesk_library(NAME name SOURCES ... [DEPS ...] [SYSTEM_LIBS ...])
function(tesk_library)
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS;SYSTEM_LIBS" ${ARGN})
  _tesk_check_deps(${T_NAME} library ${CMAKE_CURRENT_SOURCE_DIR} ${T_DEPS})
  add_library(${T_NAME} STATIC ${T_SOURCES})
  target_include_directories(${T_NAME} PUBLIC ${CMAKE_SOURCE_DIR}
                                              ${CMAKE_BINARY_DIR})
  target_link_libraries(${T_NAME} PUBLIC ${T_DEPS} ${T_SYSTEM_LIBS})
endfunction()

# tesk_test(NAME name SOURCES ... DEPS ...): one GoogleTest binary, each test
# case registered with CTest when the tests run.
function(tesk_test)
  if(NOT TESK_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS" ${ARGN})
  # a test program may use the libraries above its own (the shared
  # fixtures bring up the core): checked once every library is added
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL \
    _tesk_check_deps ${T_NAME} test \"${CMAKE_CURRENT_SOURCE_DIR}\" ${T_DEPS})")
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main
                        GTest::gmock)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}
                                               ${CMAKE_BINARY_DIR})
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1")
endfunction()

# tesk_package(NAME name [DEPS ...] [SYSTEM_LIBS ...] [SUBDIRS ...])
# A package whose sources are every .c/.cpp file of its directory (and of
# the listed sub-directories); every tests/<x>_test.cpp becomes its own test
# program <name>_<x>_test linked with the package.
function(tesk_package)
  cmake_parse_arguments(T "" "NAME" "DEPS;SYSTEM_LIBS;SUBDIRS;TEST_DEPS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(sub IN LISTS T_SUBDIRS)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.c)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(NOT sources)
    return()
  endif()
  tesk_library(NAME ${T_NAME} SOURCES ${sources} DEPS ${T_DEPS} SYSTEM_LIBS ${T_SYSTEM_LIBS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  foreach(t IN LISTS tests)
    get_filename_component(tname ${t} NAME_WE)
    tesk_test(NAME ${T_NAME}_${tname} SOURCES ${t} DEPS ${T_NAME} ${T_TEST_DEPS})
  endforeach()
endfunction()
