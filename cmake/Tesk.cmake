# Helpers shared by the package CMakeLists files.
#
# Every package directory holds one library target; include paths are
# relative to the repository root, e.g. #include "base/core/utils/ustring.h".

# tesk_add_packages(dir...): adds each listed package directory that exists,
# so the tree can grow one package at a time.
function(tesk_add_packages)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
    endif()
  endforeach()
endfunction()

# tesk_library(NAME name SOURCES ... [DEPS ...] [SYSTEM_LIBS ...])
function(tesk_library)
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS;SYSTEM_LIBS" ${ARGN})
  add_library(${T_NAME} STATIC ${T_SOURCES})
  target_include_directories(${T_NAME} PUBLIC ${CMAKE_SOURCE_DIR}
                                              ${CMAKE_BINARY_DIR})
  # Packages of the tree are linked when they exist, so the tree can grow
  # one package at a time.
  set(deps)
  foreach(d IN LISTS T_DEPS)
    list(APPEND deps "$<TARGET_NAME_IF_EXISTS:${d}>")
  endforeach()
  target_link_libraries(${T_NAME} PUBLIC ${deps} ${T_SYSTEM_LIBS})
  # The core packages call each other (utils, opt, cinit, node ...): let the
  # linker see each cycle of static libraries often enough to resolve it.
  set_target_properties(${T_NAME} PROPERTIES LINK_INTERFACE_MULTIPLICITY 4)
endfunction()

# tesk_test(NAME name SOURCES ... DEPS ...): one GoogleTest binary, each test
# case registered with CTest when the tests run.
function(tesk_test)
  if(NOT TESK_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS" ${ARGN})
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
