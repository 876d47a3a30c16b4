# Writes OUTPUT, the header with the revision of the sources and the time
# of its commit, in the forms of __DATE__ and __TIME__ (UTC), from git in
# SOURCE_DIR. Without git the revision is all zeros and the header leaves
# the date and time to the compiler. The file is rewritten only when its
# text changes, so a build recompiles the banner only for a new revision.
set(revision "")
set(stamp "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} log -1 --format=%H%n%ct
                  OUTPUT_VARIABLE out RESULT_VARIABLE status ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(status EQUAL 0 AND out MATCHES "^([0-9a-f]+)\n([0-9]+)$")
    string(SUBSTRING "${CMAKE_MATCH_1}" 0 12 revision)
    set(stamp "${CMAKE_MATCH_2}")
  endif()
endif()

set(text "/* Written by the build: do not edit. */\n")
if(revision STREQUAL "")
  string(APPEND text "#define TBLT_REVISION \"000000000000\"\n")
else()
  set(ENV{SOURCE_DATE_EPOCH} ${stamp})
  string(TIMESTAMP month "%m" UTC)
  string(TIMESTAMP day "%d" UTC)
  string(TIMESTAMP year "%Y" UTC)
  string(TIMESTAMP clock "%H:%M:%S" UTC)
  set(names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  math(EXPR index "${month} - 1")
  list(GET names ${index} month_name)
  string(REGEX REPLACE "^0" " " day "${day}")
  string(APPEND text "#define TBLT_REVISION \"${revision}\"\n"
                     "#define TBLT_BUILD_DATE \"${month_name} ${day} ${year}\"\n"
                     "#define TBLT_BUILD_TIME \"${clock}\"\n")
endif()

set(current "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} current)
endif()
if(NOT current STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
