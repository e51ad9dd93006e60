# What programs other than a C++ build look for, installed where each looks for it relative to the prefix: the
# QML module and the Designer plugin in Qt's layout (Debian's: lib/<multiarch>/qt6/...), the tools in bin/ with
# the look editor's desktop entry, icon and manual pages, and pkg-config files beside the CMake package.
# Whatever of ours an installed file loads, it finds from its own place ($ORIGIN), so the prefix can move and
# nothing needs LD_LIBRARY_PATH.

# Qt's own directories relative to its prefix; Debian's layout where Qt does not say.
if(DEFINED QT6_INSTALL_QML AND NOT IS_ABSOLUTE "${QT6_INSTALL_QML}")
  set(qml_dir ${QT6_INSTALL_QML})
else()
  set(qml_dir ${CMAKE_INSTALL_LIBDIR}/qt6/qml)
endif()
set(LUSTREL_INSTALL_QMLDIR ${qml_dir} CACHE STRING "Install directory of QML modules, relative to the prefix")

# Sets the run path of `target`, installed in `dir` (relative to the prefix), to our libraries' directory.
# Static libraries are inside the program: it needs none.
function(lustrel_install_run_path target dir)
  if(NOT BUILD_SHARED_LIBS)
    return()
  endif()
  if(IS_ABSOLUTE "${dir}" OR IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(run_path ${CMAKE_INSTALL_FULL_LIBDIR})
  else()
    file(RELATIVE_PATH to_libdir /prefix/${dir} /prefix/${CMAKE_INSTALL_LIBDIR})
    string(REGEX REPLACE "/$" "" to_libdir "${to_libdir}")
    set(run_path "$ORIGIN/${to_libdir}")
  endif()
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${run_path}")
endfunction()

# The QML module as the engine finds it in an import path: qmldir, type description and plugin in Lustrel/.
if(TARGET lustrelplugin)
  set(module_dir ${LUSTREL_INSTALL_QMLDIR}/Lustrel)
  lustrel_install_run_path(lustrelplugin ${module_dir})
  get_target_property(module_output lustrelplugin QT_QML_MODULE_OUTPUT_DIRECTORY)
  get_target_property(module_typeinfo lustrelplugin QT_QML_MODULE_TYPEINFO)
  install(TARGETS lustrelplugin LIBRARY DESTINATION ${module_dir})
  install(FILES ${module_output}/qmldir ${module_output}/${module_typeinfo} DESTINATION ${module_dir})
endif()

# The Python module where Debian's Python looks (lib/python3/dist-packages), with its type stub; a prefix of
# one's own is found with PYTHONPATH alone.
set(LUSTREL_INSTALL_PYTHONDIR lib/python3/dist-packages CACHE STRING
    "Install directory of the Python module, relative to the prefix")
if(TARGET lustrel_python)
  lustrel_install_run_path(lustrel_python ${LUSTREL_INSTALL_PYTHONDIR})
  install(TARGETS lustrel_python LIBRARY DESTINATION ${LUSTREL_INSTALL_PYTHONDIR})
  install(FILES ${CMAKE_BINARY_DIR}/python/lustrel.pyi DESTINATION ${LUSTREL_INSTALL_PYTHONDIR})
endif()

# designer/ installs the plugin; it loads the widget's library from there.
if(TARGET lustrel_designer)
  lustrel_install_run_path(lustrel_designer ${LUSTREL_DESIGNER_PLUGIN_DIR})
endif()

# style/ installs the style plugin; it loads the widget's library from there.
if(TARGET lustrel_styleplugin)
  lustrel_install_run_path(lustrel_styleplugin ${LUSTREL_STYLE_PLUGIN_DIR})
endif()

# The programs, each with its manual page; the look editor also with its desktop entry and icon.
foreach(program lustrel-render lustrel-studio)
  if(TARGET ${program})
    lustrel_install_run_path(${program} ${CMAKE_INSTALL_BINDIR})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/data/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
if(TARGET lustrel-studio)
  install(FILES ${PROJECT_SOURCE_DIR}/data/lustrel-studio.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

# pkg-config: one file per CMake target a consumer names. Each finds the prefix from its own place, as the CMake
# package does. Shared libraries bring their own dependencies; static ones hand them to the consumer.
set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${pkgconfig_dir}")
  set(PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH to_prefix /prefix/${pkgconfig_dir} /prefix)
  string(REGEX REPLACE "/$" "" to_prefix "${to_prefix}")
  set(PC_PREFIX "\${pcfiledir}/${to_prefix}")
endif()
if(BUILD_SHARED_LIBS)
  set(PC_PLATFORM_REQUIRES "Qt6Widgets")
  set(PC_PLATFORM_LIBS "")
  set(PC_WIDGETS_REQUIRES "Qt6Widgets")
else()
  set(PC_PLATFORM_REQUIRES "Qt6Widgets Qt6DBus")
  set(PC_PLATFORM_LIBS " -lxcb -lxcb-shape -lxcb-shm")
  set(PC_WIDGETS_REQUIRES "lustrel-kit Qt6Widgets")
endif()
foreach(pc lustrel-platform lustrel-core lustrel-kit lustrel lustrel-widgets)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc DESTINATION ${pkgconfig_dir})
endforeach()
