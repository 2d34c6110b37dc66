# Helpers that keep every subsystem folder's CMakeLists short and alike. The
# build settings every library and test binary shares live here and in
# ZorbitInstrumentation.cmake, so a new folder gets them by using these helpers.

# How many source files a unity translation unit takes: fewer, larger units save
# the headers parsed again in every file; enough units keep all cores busy.
# On two cores the instrumented build took 860 s with 16 files a unit against
# 933 s with 8 (the same tests pass either way).
set(ZORBIT_UNITY_BATCH 16 CACHE STRING "Source files per unity translation unit")

# Precompiled headers: one for the Qt-based libraries (cmake/qt_pch.h), one for
# the test binaries (cmake/test_pch.h), each built once by a small target of its
# own and reused by every target of its kind. One header per target cost as much
# as it saved beside unity builds; built once, the shared ones save a tenth of
# each unit's compile on two cores (measured with clang on the instrumented
# build). Clang only: g++ refuses a header built with other macros defined.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(zorbit_pch_default ON)
else()
  set(zorbit_pch_default OFF)
endif()
option(ZORBIT_SHARED_PCH "Shared precompiled headers (cmake/qt_pch.h, cmake/test_pch.h)" ${zorbit_pch_default})

# zorbit_shared_pch(<name> <header>): an object library that builds the
# precompiled <header> alone, for other targets' REUSE_FROM. It must get the
# same compile options as the targets that reuse it.
function(zorbit_shared_pch name header)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Builds the precompiled header of ${name} alone.\n")
  endif()
  add_library(${name} OBJECT ${source})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${name} PRIVATE ${header})
  zorbit_pch_cacheable(${name})
endfunction()

# A precompiled header that ccache may hand out again: without its build's time
# in it, clang takes a cached copy for the header it was built from.
function(zorbit_pch_cacheable name)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# Unity build of a target (ZORBIT_UNITY). A file that cannot share a unit with
# others (a clashing file-local name, a macro it defines) sets the source
# property SKIP_UNITY_BUILD_INCLUSION.
function(zorbit_unity target)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ${ZORBIT_UNITY}
    UNITY_BUILD_BATCH_SIZE ${ZORBIT_UNITY_BATCH})
endfunction()

# zorbit_library(<name> SOURCES ... DEPENDS ... [PCH])
# One static library per subsystem folder. PCH adds the shared precompiled Qt
# header when ZORBIT_SHARED_PCH is on.
function(zorbit_library name)
  cmake_parse_arguments(ARG "PCH" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  zorbit_unity(${name})
  target_compile_options(${name} PRIVATE ${ZORBIT_LIBRARY_OPTIONS})
  if(ZORBIT_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(ARG_PCH AND ZORBIT_SHARED_PCH)
    if(NOT TARGET zorbit_library_pch)
      zorbit_shared_pch(zorbit_library_pch ${PROJECT_SOURCE_DIR}/cmake/qt_pch.h)
      target_link_libraries(zorbit_library_pch PRIVATE Qt6::Gui)
      target_compile_options(zorbit_library_pch PRIVATE ${ZORBIT_LIBRARY_OPTIONS})
      if(ZORBIT_FUZZ)
        target_compile_options(zorbit_library_pch PRIVATE -fsanitize=fuzzer-no-link)
      endif()
    endif()
    target_precompile_headers(${name} REUSE_FROM zorbit_library_pch)
  endif()
endfunction()

# zorbit_test(<name> SOURCES ... DEPENDS ... [WIDGETS] [SHARDS n])
# One GoogleTest binary per subsystem folder, registered with CTest as one test,
# or as n tests that each run every n-th of its tests (GoogleTest's sharding),
# so that ctest -j runs a long binary on several cores. Each test runs on Qt's
# offscreen platform with a home, settings, data and temporary folder of its own,
# its tests shuffled (GoogleTest's order for the fixed seed 1, so that a run
# repeats; another seed given by hand to the binary as --gtest_random_seed
# gives another order), so that a test that leans on what another left shows.
function(zorbit_test name)
  cmake_parse_arguments(ARG "WIDGETS" "SHARDS" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} zorbit_qtprinter GTest::gtest GTest::gmock Qt6::Gui)
  if(ARG_WIDGETS)
    target_compile_definitions(${name} PRIVATE ZORBIT_TEST_WIDGETS)
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  zorbit_unity(${name})
  if(ZORBIT_SHARED_PCH)
    if(NOT TARGET zorbit_test_pch)
      zorbit_shared_pch(zorbit_test_pch ${PROJECT_SOURCE_DIR}/cmake/test_pch.h)
      target_link_libraries(zorbit_test_pch PRIVATE GTest::gtest GTest::gmock Qt6::Gui)
    endif()
    target_precompile_headers(${name} REUSE_FROM zorbit_test_pch)
  endif()
  target_compile_definitions(${name} PRIVATE ZORBIT_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  math(EXPR last_shard "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last_shard})
    set(test ${name})
    set(sharding "")
    if(ARG_SHARDS GREATER 1)
      set(test ${name}-${shard})
      set(sharding "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};")
    endif()
    add_test(NAME ${test} COMMAND ${name})
    zorbit_test_environment(${test} "${sharding}GTEST_SHUFFLE=1;GTEST_RANDOM_SEED=1;")
  endforeach()
endfunction()

# zorbit_test_environment(<test> <more variables>)
# Qt's offscreen platform, the sanitizers' options and a home, settings, data
# and temporary folder of the test's own under test-home/<test>, so that tests
# running side by side (or another checkout's tests) never meet in the names
# they make there; the variables given ("NAME=value;...") come first.
function(zorbit_test_environment test more)
  set(home ${CMAKE_BINARY_DIR}/test-home/${test})
  file(MAKE_DIRECTORY ${home}/tmp)
  set_tests_properties(${test} PROPERTIES ENVIRONMENT
    "${more}QT_QPA_PLATFORM=offscreen;HOME=${home};TMPDIR=${home}/tmp;XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_RUNTIME_DIR=${home}/runtime;ASAN_OPTIONS=halt_on_error=1:detect_leaks=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endfunction()
