# Precompiled headers: the headers of Qt and the standard library that nearly every file includes,
# parsed once for all the targets of a kind instead of once for each file (they cost most of a
# file's compile time). Only headers from outside the project, so that a folder still sees nothing
# of a layer above it; a target that sees no widgets gets none of their headers. A target that
# would not gain sets DISABLE_PRECOMPILE_HEADERS.
#
# Not when a compile cache serves the build (a CMAKE_CXX_COMPILER_LAUNCHER of ccache): a cache hit
# costs less still, and a precompiled header, which differs from tree to tree, would keep one
# tree's cache from serving another's.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(zur880_pch_default OFF)
else()
  set(zur880_pch_default ON)
endif()
option(ZUR880_PRECOMPILE_HEADERS "Precompile the headers of Qt and the standard library that most files include" ${zur880_pch_default})

set(zur880_pch_core <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <utility> <vector>
                    <QList> <QMap> <QObject> <QString> <QStringList> <QVariant>)
set(zur880_pch_widgets ${zur880_pch_core} <QApplication> <QLabel> <QPixmap> <QPushButton> <QWidget>)

# A target that only holds the precompiled header of a kind. It is built with the flags that the
# targets using it are built with: a header precompiled with others would not be used, and
# -Winvalid-pch makes that an error.
function(zur880_pch_holder name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;LINK")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/${name}.cpp CONTENT "// Holds the precompiled header of ${name}.\n")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${arg_LINK})
  target_precompile_headers(${name} PRIVATE ${arg_HEADERS})
endfunction()

if(ZUR880_PRECOMPILE_HEADERS)
  zur880_pch_holder(zur880pch_core HEADERS ${zur880_pch_core} LINK Qt6::Core)
  zur880_pch_holder(zur880pch_widgets HEADERS ${zur880_pch_widgets} LINK Qt6::Widgets)
endif()

# Whether a target sees the headers of Qt Widgets: it links them itself or through what the
# targets it links pass on.
function(zur880_sees_widgets target out)
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(seen)
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^\\$<LINK_ONLY:" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "^Qt6?::Widgets$")
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${item})
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported)
        get_target_property(passed ${item} INTERFACE_LINK_LIBRARIES)
        if(passed)
          list(APPEND queue ${passed})
        endif()
      endif()
    endif()
  endwhile()
  set(${out} OFF PARENT_SCOPE)
endfunction()

# Every target of the given folders and those below them that has no precompiled header of its
# own uses the one of its kind; its moc file goes without (most targets have none to speak of).
function(zur880_precompile_headers)
  if(NOT ZUR880_PRECOMPILE_HEADERS)
    return()
  endif()
  set(dirs ${ARGN})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      get_target_property(own ${target} PRECOMPILE_HEADERS)
      get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
      get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
      if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$" OR own OR reused OR disabled)
        continue()
      endif()
      zur880_sees_widgets(${target} widgets)
      if(widgets)
        target_precompile_headers(${target} REUSE_FROM zur880pch_widgets)
      else()
        target_precompile_headers(${target} REUSE_FROM zur880pch_core)
      endif()
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endforeach()
  endwhile()
endfunction()
