# The Windows build's targets, included by the top CMakeLists.txt when it
# cross-builds with cmake/mingw-w64.cmake: the core unchanged, the Win32
# services beside it, and kavrin-cli.exe on both.

# Win32 services: file system, records, settings in the registry, shell.
file(GLOB KAVRIN_WIN32_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/win32/*.cpp)
add_library(kavrin_win32 STATIC ${KAVRIN_WIN32_SOURCES})
target_link_libraries(kavrin_win32 PUBLIC kavrin_core shell32 ole32 uuid advapi32)

# The command line: the CLI's own sources, its Windows entry (wmain, so
# that arguments arrive as UTF-16) instead of main.cpp.
file(GLOB KAVRIN_CLI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/cli/*.cpp)
list(REMOVE_ITEM KAVRIN_CLI_SOURCES ${CMAKE_SOURCE_DIR}/src/cli/main.cpp)
add_executable(kavrin-cli ${KAVRIN_CLI_SOURCES} ${CMAKE_SOURCE_DIR}/src/cli/win32/wmain.cpp)
target_link_libraries(kavrin-cli PRIVATE kavrin_win32 kavrin_core)
target_compile_definitions(kavrin-cli PRIVATE KAVRIN_VERSION="${PROJECT_VERSION}")
target_link_options(kavrin-cli PRIVATE -municode)

if(NOT KAVRIN_WITH_TESTS)
  return()
endif()

# GoogleTest from its sources, built with the same cross compiler.
set(KAVRIN_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources for the Windows tests")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KAVRIN_GTEST_SOURCE_DIR} googletest EXCLUDE_FROM_ALL SYSTEM)

# The core tests that need no POSIX service, run under Wine by
# scripts/test-windows. The core test files left out, each for its reason:
#   platform/posix_*_test.cpp    test the POSIX services themselves (the Win32
#                                services' counterparts are in tests/platform/win32/)
#   naming/test_pass_test.cpp    POSIX file system, temporary folder and modes
#   naming/volume_names_test.cpp FAT and exFAT loop volumes
#   indexlist/hand_in_test.cpp   POSIX file system and temporary folder
#   operations/*: aside_entries, case_only_rename, copy_identity, crash_recovery,
#     operation_history, probe_record, safe_order
#                                POSIX file system and record store; crash_recovery
#                                also forks and kills a child
#   persistence/list_export, project_file, project_writer, stored_defaults
#                                POSIX atomic file, settings store, temporary folder
#   browse/folder_tree, path_entry, source_list
#                                POSIX file system and temporary folder
#   ui/main_dlg_*_test.cpp       the dialog fixture runs on the POSIX services
set(KAVRIN_PORTABLE_TESTS
  platform/crc32_test.cpp platform/path_rules_test.cpp platform/text_path_test.cpp platform/uri_list_test.cpp
  naming/compose_test.cpp naming/fix_name_rules_test.cpp naming/letter_index_test.cpp
  naming/template_checks_test.cpp ui/validation_report_test.cpp naming/volume_rules_test.cpp
  indexlist/add_sources_test.cpp indexlist/duplicate_scan_test.cpp indexlist/index_list_edits_test.cpp
  indexlist/index_list_moves_test.cpp indexlist/index_list_sort_test.cpp indexlist/path_count_test.cpp
  operations/record_codec_test.cpp
  persistence/profile_document_test.cpp
  persistence/project_format_test.cpp persistence/project_reader_test.cpp
  browse/natural_order_test.cpp
  ui/control_names_test.cpp ui/dialog_template_test.cpp ui/fix_name_dlg_test.cpp ui/popup_menus_test.cpp
  ui/template_typing_test.cpp
  fakes/scripted_window_kit.cpp)
list(TRANSFORM KAVRIN_PORTABLE_TESTS PREPEND ${CMAKE_SOURCE_DIR}/tests/)
add_executable(kavrin_windows_tests ${KAVRIN_PORTABLE_TESTS})
target_include_directories(kavrin_windows_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(kavrin_windows_tests PRIVATE kavrin_core gtest gmock gtest_main)

# The Win32 services under the tables of the POSIX ones, and kavrin-cli.exe
# run as a program, under Wine by scripts/test-windows.
file(GLOB KAVRIN_WIN32_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/platform/win32/*_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/cli/win32/*_test.cpp)
add_executable(kavrin_windows_service_tests ${KAVRIN_WIN32_TESTS})
target_include_directories(kavrin_windows_service_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(kavrin_windows_service_tests PRIVATE kavrin_win32 kavrin_core gtest gtest_main)
add_dependencies(kavrin_windows_service_tests kavrin-cli)
