# Builds and runs the consumers in tests/embed three times: through add_subdirectory() of the checkout, through
# find_package(Lustrel) after installing the main build into a private prefix, and through find_package(Lustrel)
# of shared libraries built from the checkout and installed into another prefix; against each prefix also with
# pkg-config's flags. One consumer uses every header, the other only the widget's, as C++17; against the shared
# libraries it must link nothing of the platform layer.
#
#   cmake -DLUSTREL_SOURCE_DIR=<checkout> -DLUSTREL_BUILD_DIR=<built tree> -DSCRATCH_DIR=<dir>
#         [-DSHARED=OFF] [-DCXX_COMPILER=<c++>] [-DCOMPILER_LAUNCHER=<launcher>] -P check.cmake
#   cmake -DSHARED_PREFIX=<prefix> -DSCRATCH_DIR=<dir> [...] -P check.cmake
#
# SHARED=OFF leaves the shared libraries out, for when the package check (tests/packages) checks the packaged
# ones; that check names them with SHARED_PREFIX, which runs only the shared part, on what is installed there.
# The consumer trees stay in SCRATCH_DIR between runs, so a repeated check only rebuilds what changed;
# ccache, when installed, is the launcher unless another is given.
cmake_minimum_required(VERSION 3.25)

if(SHARED_PREFIX)
  set(required SCRATCH_DIR)
  set(LUSTREL_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../..)
else()
  set(required LUSTREL_SOURCE_DIR LUSTREL_BUILD_DIR SCRATCH_DIR)
endif()
foreach(var ${required})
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

# The consumers, configured, built and run in `mode`, with any further configure arguments.
function(check_consumer mode)
  set(tree ${SCRATCH_DIR}/${mode})
  set(embed_mode ${mode})
  if(mode STREQUAL "shared")
    set(embed_mode package)
  endif()
  run("${mode} configure" ${CMAKE_COMMAND} -S ${consumer_dir} -B ${tree} -DCMAKE_BUILD_TYPE=Release
      -DLUSTREL_EMBED_MODE=${embed_mode} ${common_args} ${ARGN})
  run("${mode} build" ${CMAKE_COMMAND} --build ${tree} -j 2)
  run("${mode} run" ${tree}/embed)
  run("${mode} run of the C++17 widget consumer" ${tree}/embed_widget)
endfunction()

# The same two consumers built with pkg-config's flags for the libraries installed under `prefix`, and run.
# A prefix outside the linker's path needs a run path, which the consumer names itself.
function(check_pkg_config mode prefix)
  find_program(PKG_CONFIG pkg-config REQUIRED)
  file(GLOB_RECURSE pc_file ${prefix}/lustrel-widgets.pc)
  if(NOT pc_file)
    message(FATAL_ERROR "embed: no lustrel-widgets.pc under ${prefix}")
  endif()
  get_filename_component(pc_dir "${pc_file}" DIRECTORY)
  set(pkg_config ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} ${PKG_CONFIG})
  execute_process(COMMAND ${pkg_config} --variable=libdir lustrel-widgets OUTPUT_VARIABLE libdir
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(tree ${SCRATCH_DIR}/${mode}-pkg-config)
  file(MAKE_DIRECTORY ${tree})
  set(cxx c++)
  if(CXX_COMPILER)
    set(cxx ${CXX_COMPILER})
  endif()
  foreach(consumer "embed_widget|widget_main.cpp|17|lustrel-widgets" "embed|main.cpp|20|lustrel-widgets;lustrel")
    string(REPLACE "|" ";" consumer "${consumer}")
    list(GET consumer 0 name)
    list(GET consumer 1 source)
    list(GET consumer 2 standard)
    list(SUBLIST consumer 3 -1 modules)
    execute_process(COMMAND ${pkg_config} --cflags --libs ${modules} RESULT_VARIABLE result
                    OUTPUT_VARIABLE flags ERROR_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "embed: pkg-config ${modules} failed:\n${flags}")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    run("${mode} pkg-config build of ${name} (C++${standard})" ${cxx} -std=c++${standard}
        ${consumer_dir}/${source} ${flags} -Wl,-rpath,${libdir} -o ${tree}/${name})
    run("${mode} pkg-config run of ${name}" ${tree}/${name})
  endforeach()
endfunction()

if(NOT SHARED_PREFIX)
  check_consumer(subdirectory -DLUSTREL_SOURCE_DIR=${LUSTREL_SOURCE_DIR})

  # A fresh prefix each time, so that nothing installed by an earlier run can hide a missing file.
  set(prefix ${SCRATCH_DIR}/prefix)
  file(REMOVE_RECURSE ${prefix})
  run("install" ${CMAKE_COMMAND} --install ${LUSTREL_BUILD_DIR} --prefix ${prefix})
  check_consumer(package -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
  check_pkg_config(package ${prefix})
  if(DEFINED SHARED AND NOT SHARED)
    return()
  endif()
endif()

# Shared libraries with versioned names, and a widget consumer that links the widget's library and Qt only.
if(SHARED_PREFIX)
  set(shared_prefix ${SHARED_PREFIX})
else()
  set(shared_tree ${SCRATCH_DIR}/shared-library)
  set(shared_prefix ${SCRATCH_DIR}/shared-prefix)
  run("shared library configure" ${CMAKE_COMMAND} -S ${LUSTREL_SOURCE_DIR} -B ${shared_tree}
      -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DLUSTREL_BUILD_EXAMPLES=OFF -DLUSTREL_BUILD_TOOLS=OFF
      -DLUSTREL_BUILD_DESIGNER=OFF ${common_args})
  run("shared library build" ${CMAKE_COMMAND} --build ${shared_tree} -j 2)
  file(REMOVE_RECURSE ${shared_prefix})
  run("shared library install" ${CMAKE_COMMAND} --install ${shared_tree} --prefix ${shared_prefix})
endif()

file(READ ${LUSTREL_SOURCE_DIR}/CMakeLists.txt top)
string(REGEX MATCH "project\\(Lustrel VERSION ([0-9]+)\\.([0-9]+)\\.([0-9]+)" version_line "${top}")
set(soversion ${CMAKE_MATCH_1}.${CMAKE_MATCH_2})
set(version ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
foreach(library lustrel_core lustrel_kit lustrel lustrel_system lustrel_graphics lustrel_windows lustrel_components
        lustrel_widgets)
  file(GLOB_RECURSE found ${shared_prefix}/lib${library}.so.${version})
  if(NOT found)
    message(FATAL_ERROR "embed: lib${library}.so.${version} was not installed")
  endif()
  execute_process(COMMAND readelf -d ${found} OUTPUT_VARIABLE dynamic)
  if(NOT dynamic MATCHES "Library soname: \\[lib${library}\\.so\\.${soversion}\\]")
    message(FATAL_ERROR "embed: lib${library} has no SONAME lib${library}.so.${soversion}:\n${dynamic}")
  endif()
endforeach()
file(GLOB_RECURSE archives ${shared_prefix}/*.a)
if(archives)
  message(FATAL_ERROR "embed: the shared build installed archives: ${archives}")
endif()
message(STATUS "embed: shared libraries and their SONAMEs: ok")

check_consumer(shared -DCMAKE_PREFIX_PATH=${shared_prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
check_pkg_config(shared ${shared_prefix})
file(READ ${SCRATCH_DIR}/shared/CMakeFiles/embed_widget.dir/link.txt link_line)
foreach(private xcb DBus liblustrel.so liblustrel_core liblustrel_kit liblustrel_windows liblustrel_components
        liblustrel_graphics liblustrel_system)
  string(FIND "${link_line}" "${private}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "embed: the widget consumer links ${private}:\n${link_line}")
  endif()
endforeach()
message(STATUS "embed: the widget consumer links only the widget's library and Qt: ok")
