# Build cost: the whole tree is rebuilt from scratch on small CI machines, so debug information is
# kept to line tables (enough for backtraces and sanitizer reports) and test programs, whose cost is
# almost all code generation of the test bodies, are optimised lightly.
string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_C_FLAGS_RELWITHDEBINFO "${CMAKE_C_FLAGS_RELWITHDEBINFO}")
string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
set(NUBO_TEST_OPTIMIZE "$<$<CONFIG:RelWithDebInfo,Release>:-O1>")

# nubo_library(<name> [SOURCES files...] [DEPS targets...] [PRIVATE_DEPS targets...])
# A static library made of the .cpp files of the current folder (not its sub-folders) plus any
# SOURCES given. Includes are written from the project root: #include "core/FilePath.h".
function(nubo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB own CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${own} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# nubo_add_sources(<target>)
# Adds every .cpp under the current folder, sub-folders included, to a library defined in another
# folder: one library built from several top folders (nubo_model from document/, text/ and
# operations/).
function(nubo_add_sources target)
  file(GLOB_RECURSE own CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  target_sources(${target} PRIVATE ${own})
endfunction()

# nubo_test(<name> [SERIAL] [SOURCES files...] [DEPS targets...])
# One GoogleTest executable per subsystem; every .cpp of the folder is part of it. SERIAL keeps its
# tests from running beside others (tests that drive a real display and its input timing).
function(nubo_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;DEPS" ${ARGN})
  set(serial "")
  if(ARG_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  file(GLOB own CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # Test files share most of their headers and template instances, so six are compiled as one. The
  # batches are written here rather than by CMake's unity build because they include their files by a
  # path from the project root: the compiled batch (the file names GoogleTest records included) is then
  # the same in every checkout and the compiler cache can share it.
  set(batches "")
  set(batch "")
  set(count 0)
  set(index 0)
  foreach(src IN LISTS own ARG_SOURCES)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    string(APPEND batch "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL 6)
      file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_batch_${index}.cpp CONTENT "${batch}")
      list(APPEND batches ${CMAKE_CURRENT_BINARY_DIR}/${name}_batch_${index}.cpp)
      math(EXPR index "${index} + 1")
      set(batch "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_batch_${index}.cpp CONTENT "${batch}")
    list(APPEND batches ${CMAKE_CURRENT_BINARY_DIR}/${name}_batch_${index}.cpp)
  endif()
  set_source_files_properties(${own} ${ARG_SOURCES} PROPERTIES HEADER_FILE_ONLY ON)
  add_executable(${name} ${own} ${ARG_SOURCES} ${batches})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} nubo_test_support GTest::gtest GTest::gtest_main Threads::Threads)
  # GoogleTest and the standard headers every test file pulls in are parsed once per program.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <string> <vector> <memory> <functional> <cstdint>
                                            <cstring> <algorithm>)
  # Test files keep their fixtures in unnamed namespaces; compiled in batches they are included
  # files, for which GCC warns about every test class deriving from such a fixture.
  target_compile_options(${name} PRIVATE ${NUBO_TEST_OPTIMIZE} -Wno-subobject-linkage)
  # The folders the tests look in live in one generated file, so that no test file's compiled form
  # depends on where the checkout is (see tests/support/TestPaths.h).
  set(paths ${CMAKE_CURRENT_BINARY_DIR}/${name}_paths.cpp)
  file(GENERATE OUTPUT ${paths} CONTENT "#include \"tests/support/TestPaths.h\"
const char* NuboTestDataDir() { return \"${PROJECT_SOURCE_DIR}/tests/data\"; }
const char* NuboTestBinary() { return \"$<TARGET_FILE:${name}>\"; }
const char* NuboTestCutPlugin() { return \"$<$<TARGET_EXISTS:nubo_test_cut_plugin>:$<TARGET_FILE:nubo_test_cut_plugin>>\"; }
const char* NuboTestCutPluginIncomplete() { return \"$<$<TARGET_EXISTS:nubo_test_cut_plugin_incomplete>:$<TARGET_FILE:nubo_test_cut_plugin_incomplete>>\"; }
")
  target_sources(${name} PRIVATE ${paths})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
                       ENVIRONMENT "NUBO_TESTING=1" ${serial})
endfunction()
