# Helpers shared by every subsystem's CMakeLists.

set(BG_SOURCE_ROOT ${PROJECT_SOURCE_DIR}/src)

# Warnings apply to our own code only (library headers are SYSTEM includes). They are errors
# with BG_WERROR (./test and CI turn it on), so that a user's or packager's plain build with
# another compiler version does not fail on a new or false warning.
function(bg_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Woverloaded-virtual)
  if(BG_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 reports a false -Wrestrict inside std::string's inlined code at -O2 and above
    # (GCC bug 105329); it stays a warning there, every other warning stays an error.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
  endif()
endfunction()

# bg_library(NAME DIR dir DEPS deps... [TYPES]): a static library of every .cpp in DIR. TYPES: it
# holds component or asset types that scene files name, so every program that loads scenes (the
# game, the fuzz targets) links it; the list is the global property BG_TYPE_LIBRARIES.
function(bg_library name)
  cmake_parse_arguments(ARG "TYPES" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${BG_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  bg_warnings(${name})
  if(ARG_TYPES)
    set_property(GLOBAL APPEND PROPERTY BG_TYPE_LIBRARIES ${name})
  endif()
endfunction()

# bg_test(NAME DIR dir DEPS deps... [ENV VAR=value...]): one GoogleTest program of every .cpp in
# DIR, run by CTest (ENV: extra environment of its tests).
function(bg_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;ENV" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE BG_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             BG_BINARY_DIR="${PROJECT_BINARY_DIR}")
  bg_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
                       ENVIRONMENT "${ARG_ENV}")
endfunction()

# Mesa's software GL driver leaves a few small blocks behind at exit, out of our reach; leak
# checks stay on everywhere else (memory errors are still caught here).
set(BG_GL_TEST_ENV "")
if(BG_SANITIZE)
  set(BG_GL_TEST_ENV "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endif()
