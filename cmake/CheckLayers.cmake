cmake_minimum_required(VERSION 3.25)

# Fails when a source file includes a header of a layer above its own, when
# the core below the window logic includes the window kit, or when the core or
# the command line includes a Qt or GLib header. Run at build time
# (cmake -DROOT=<source dir> -P), so a new file or include is caught too.
#
# Each rule: a folder under src/, then the folders whose headers its files may
# include. A folder's layer may use its own folders and every layer below.
set(platform "platform")
set(naming "${platform},naming,browse")
set(indexlist "${naming},indexlist")
set(operations "${indexlist},operations,persistence")
set(logic "${operations},ui")
set(rules
  "platform|${platform}"
  "platform/posix|${platform},platform/posix"
  "platform/win32|${platform},platform/win32"
  "platform/qt|${platform},platform/posix,platform/qt"
  "naming|${naming}"
  "browse|${naming}"
  "indexlist|${indexlist}"
  "operations|${operations}"
  "persistence|${operations}"
  "ui|${logic}"
  "ui/qt|${logic},platform/posix,platform/qt,ui/qt"
  "cli|${operations},platform/posix,platform/win32,cli"
  "app|${logic},platform/posix,platform/qt,ui/qt")
# The window kit is the window logic's alone: the layers below it and the
# command line return results instead.
set(window_kit_free naming browse indexlist operations persistence cli platform/posix platform/win32)
# Everything but the Qt front end and the POSIX services links no toolkit.
set(toolkit_free platform platform/win32 naming operations indexlist persistence browse ui cli)

set(offenders)
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" fields "${rule}")
  string(REPLACE "," ";" fields "${fields}")
  list(GET fields 0 folder)
  list(SUBLIST fields 1 -1 allowed)
  file(GLOB files ${ROOT}/src/${folder}/*.h ${ROOT}/src/${folder}/*.cpp)
  foreach(f IN LISTS files)
    file(RELATIVE_PATH shown ${ROOT} ${f})
    if(folder IN_LIST toolkit_free)
      file(STRINGS ${f} toolkit REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|Qt|glib|gio/)")
      foreach(line IN LISTS toolkit)
        list(APPEND offenders "${shown} (src/${folder}) includes a Qt or GLib header: ${line}")
      endforeach()
    endif()
    file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"/]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)/[^\"/]+\".*$" "\\1" dir "${line}")
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
      if(NOT dir IN_LIST allowed)
        list(APPEND offenders "${shown} (src/${folder}) includes ${header}, which is in a layer above it")
      elseif(header STREQUAL "platform/window_kit.h" AND folder IN_LIST window_kit_free)
        list(APPEND offenders "${shown} (src/${folder}) includes the window kit, which only the window logic uses")
      endif()
    endforeach()
  endforeach()
endforeach()
if(offenders)
  string(REPLACE ";" "\n  " text "${offenders}")
  message(FATAL_ERROR "Includes that break the layers:\n  ${text}")
endif()
