# Helpers that keep every folder's CMakeLists short.
#
#   brekka_library(<target> DEPS <targets...>)
#     One static library from the .cpp files of the current folder (not its
#     sub-folders). Headers are included from the project root, e.g.
#     #include "engine/core/GameObject.h".
#
#   brekka_test(<target> DEPS <targets...>)
#     One GoogleTest executable from the .cpp files of the current folder,
#     registered with ctest. Tests run with SDL's dummy drivers and with
#     BREKKA_DATA_ROOT pointing at the packaged data.
#
#   brekka_bench(<target> DEPS <targets...>)
#     One Google Benchmark executable from the .cpp files of the current folder.

set(BREKKA_DATA_ROOT "${PROJECT_SOURCE_DIR}/data")
# The atlases' sheets rasterised at build time (tools/bake-art).
set(BREKKA_BAKED_ROOT "${PROJECT_BINARY_DIR}/baked-art")

function(brekka_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_definitions(${name} PRIVATE BREKKA_DEFAULT_DATA_ROOT="${BREKKA_DATA_ROOT}"
      BREKKA_DEFAULT_BAKED_ROOT="${BREKKA_BAKED_ROOT}")
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

function(brekka_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE
    BREKKA_DEFAULT_DATA_ROOT="${BREKKA_DATA_ROOT}"
    BREKKA_SOURCE_ROOT="${PROJECT_SOURCE_DIR}"
    BREKKA_BINARY_ROOT="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;BREKKA_DATA_ROOT=${BREKKA_DATA_ROOT}")
endfunction()

function(brekka_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE BREKKA_DEFAULT_DATA_ROOT="${BREKKA_DATA_ROOT}")
endfunction()
