# Helpers shared by the package CMakeLists files.
#
# Every package directory holds one library target; include paths are
# relative to the repository root, e.g. #include "base/core/utils/ustring.h".

# tesk_add_packages(dir...): adds each listed package directory that exists,
# so the tree can grow one package at a time.
function(tesk_add_packages)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# tesk_library(NAME name SOURCES ... [DEPS ...] [SYSTEM_LIBS ...])
function(tesk_library)
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS;SYSTEM_LIBS" ${ARGN})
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
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main
                        GTest::gmock)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}
                                               ${CMAKE_BINARY_DIR})
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1")
endfunction()
