# Builds and runs the consumer in tests/embed twice: through add_subdirectory() of the checkout, and through
# find_package(Lustrel) after installing the main build into a private prefix.
#
#   cmake -DLUSTREL_SOURCE_DIR=<checkout> -DLUSTREL_BUILD_DIR=<built tree> -DSCRATCH_DIR=<dir>
#         [-DCXX_COMPILER=<c++>] [-DCOMPILER_LAUNCHER=<launcher>] -P check.cmake
#
# The consumer trees stay in SCRATCH_DIR between runs, so a repeated check only rebuilds what changed;
# ccache, when installed, is the launcher unless another is given.
cmake_minimum_required(VERSION 3.25)

foreach(var LUSTREL_SOURCE_DIR LUSTREL_BUILD_DIR SCRATCH_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "check.cmake: ${var} is required")
  endif()
endforeach()

set(consumer_dir ${CMAKE_CURRENT_LIST_DIR})
set(common_args -DLUSTREL_BUILD_TESTS=OFF -DLUSTREL_BUILD_DEMO=OFF -DLUSTREL_BUILD_BENCH=OFF)
if(CXX_COMPILER)
  list(APPEND common_args -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()
if(NOT COMPILER_LAUNCHER)
  find_program(COMPILER_LAUNCHER ccache)
endif()
if(COMPILER_LAUNCHER)
  list(APPEND common_args -DCMAKE_CXX_COMPILER_LAUNCHER=${COMPILER_LAUNCHER})
endif()

function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "embed: ${step} failed (${result}):\n${output}")
  endif()
  message(STATUS "embed: ${step}: ok")
endfunction()

# The consumer, configured, built and run in `mode`, with any further configure arguments.
function(check_consumer mode)
  set(tree ${SCRATCH_DIR}/${mode})
  run("${mode} configure" ${CMAKE_COMMAND} -S ${consumer_dir} -B ${tree} -DCMAKE_BUILD_TYPE=Release
      -DLUSTREL_EMBED_MODE=${mode} ${common_args} ${ARGN})
  run("${mode} build" ${CMAKE_COMMAND} --build ${tree} -j 2)
  run("${mode} run" ${tree}/embed)
endfunction()

check_consumer(subdirectory -DLUSTREL_SOURCE_DIR=${LUSTREL_SOURCE_DIR})

# A fresh prefix each time, so that nothing installed by an earlier run can hide a missing file.
set(prefix ${SCRATCH_DIR}/prefix)
file(REMOVE_RECURSE ${prefix})
run("install" ${CMAKE_COMMAND} --install ${LUSTREL_BUILD_DIR} --prefix ${prefix})
check_consumer(package -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
