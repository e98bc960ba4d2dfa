# Test executables, one per area.

# The expected names are generated with the command table (core/commands.tbl).
add_test(NAME exports COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_exports.sh
         $<TARGET_FILE:kovert> $<TARGET_PROPERTY:kovert,EXPECTED_EXPORTS_FILE>)

# The shipped modules carry their debug information in a file beside them.
find_program(KOVERT_OBJDUMP ${KOVERT_TRIPLE}-objdump REQUIRED)
foreach(module kovert korun)
  add_test(NAME release_${module} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_release.sh
           $<TARGET_FILE:${module}> ${KOVERT_OBJDUMP})
endforeach()

# Includes and library symbols point down the layers only.
add_test(NAME layers COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_layers.sh ${PROJECT_SOURCE_DIR}
         ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY} ${CMAKE_NM})

kovert_test(sequence_test SOURCES sequence_test.cpp)
kovert_test(byte_buffer_test SOURCES byte_buffer_test.cpp LIBS kruntime)
kovert_test(framework_test SOURCES framework_test.cpp LIBS framework)
kovert_test(framework_gui_test SOURCES framework_gui_test.cpp LIBS framework_gui framework)

kovert_test(loader_test SCENARIOS SOURCES loader_test.cpp LIBS kruntime kobuild)

kovert_test(image_builder_test SOURCES image_builder_test.cpp LIBS kobuild korun_check)
# It runs the programs it tests, and korun needs the runtime beside it.
add_dependencies(image_builder_test kobuild_cli korun korun_no_init_stub kovert)

kovert_test(helper_table_test SCENARIOS SOURCES helper_table_test.cpp LIBS kruntime kobuild)
kovert_test(requests_test SCENARIOS SOURCES requests_test.cpp LIBS kruntime kobuild)

kovert_test(text_routines_test SOURCES text_routines_test.cpp LIBS kruntime)
kovert_test(conversions_test SOURCES conversions_test.cpp LIBS kruntime)

# It calls the entry points of the real kovert.dll.
kovert_test(command_table_test SCENARIOS SOURCES command_table_test.cpp entry_call.S LIBS kruntime)
add_dependencies(command_table_test kovert)
kovert_test(shared_routines_test SOURCES shared_routines_test.cpp LIBS kruntime)

# Support libraries bound through real images; the test library and the
# component wrappers are loaded from beside the test.
add_subdirectory(support_lib)
kovert_test(library_binding_test SCENARIOS SOURCES library_binding_test.cpp LIBS kruntime kobuild)
add_dependencies(library_binding_test kotestlib ocx_run com_run)
# The component wrappers with a type library written by the test and Wine's
# script control on a form.
kovert_test(component_wrappers_test SCENARIOS SOURCES component_wrappers_test.cpp LIBS kruntime kobuild)
add_dependencies(component_wrappers_test ocx_run com_run)
kovert_test(message_loop_test SOURCES message_loop_test.cpp LIBS kruntime)

kovert_test(core_data_types_test SCENARIOS SOURCES core_data_types_test.cpp LIBS kruntime kobuild)

kovert_test(window_registry_test SOURCES window_registry_test.cpp LIBS kruntime kobuild)
kovert_test(math_commands_test SCENARIOS SOURCES math_commands_test.cpp LIBS kruntime)
kovert_test(date_commands_test SOURCES date_commands_test.cpp LIBS kruntime)
kovert_test(number_format_test SOURCES number_format_test.cpp LIBS kruntime)
kovert_test(byteset_commands_test SCENARIOS SOURCES byteset_commands_test.cpp LIBS kruntime)
kovert_test(text_commands_test SOURCES text_commands_test.cpp LIBS kruntime)
kovert_test(pinyin_commands_test SOURCES pinyin_commands_test.cpp LIBS kruntime)
kovert_test(form_program_test SCENARIOS SOURCES form_program_test.cpp LIBS kruntime kobuild)
include(${CMAKE_CURRENT_SOURCE_DIR}/fixtures/pictures.cmake)
kovert_test(window_example_test SOURCES window_example_test.cpp)
add_dependencies(window_example_test examples)
# The gallery sends the label its own message, named in the unit contract.
kovert_test(gallery_example_test SOURCES gallery_example_test.cpp)
target_include_directories(gallery_example_test PRIVATE ${PROJECT_SOURCE_DIR}/core)
add_dependencies(gallery_example_test examples)
set_tests_properties(gallery_example_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(gallery_second_form_test SOURCES gallery_second_form_test.cpp)
add_dependencies(gallery_second_form_test examples)
set_tests_properties(gallery_second_form_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(network_example_test SOURCES network_example_test.cpp)
add_dependencies(network_example_test examples)
set_tests_properties(network_example_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(menu_builder_test SOURCES menu_builder_test.cpp LIBS kruntime kobuild)
kovert_test(index_engine_test SOURCES index_engine_test.cpp LIBS kruntime)
kovert_test(db_table_test SOURCES db_table_test.cpp db_index_test.cpp db_damaged_test.cpp db_password_test.cpp db_manager_test.cpp LIBS kruntime)
kovert_test(db_files_test SOURCES db_files_test.cpp LIBS kruntime)
kovert_test(db_locks_test SCENARIOS SOURCES db_locks_test.cpp LIBS kruntime)
kovert_test(db_password_dlg_test SOURCES db_password_dlg_test.cpp LIBS kruntime)
kovert_test(form_props_test SOURCES form_props_test.cpp LIBS kruntime)
kovert_test(form_window_test SOURCES form_window_test.cpp LIBS kruntime)
kovert_test(unit_support_test SOURCES unit_support_test.cpp LIBS kruntime)
kovert_test(event_dispatch_test SCENARIOS SOURCES event_dispatch_test.cpp LIBS kruntime kobuild)
kovert_test(window_commands_test SCENARIOS SOURCES window_commands_test.cpp LIBS kruntime kobuild)
kovert_test(property_access_test SCENARIOS SOURCES property_access_test.cpp LIBS kruntime kobuild)
kovert_test(picture_drawing_test SOURCES picture_drawing_test.cpp LIBS kruntime)
kovert_test(gradient_test SOURCES gradient_test.cpp LIBS kruntime)
kovert_test(capture_test SOURCES capture_test.cpp LIBS kruntime)
kovert_test(framework_gdi_test SOURCES framework_gdi_test.cpp LIBS framework_gui framework)
kovert_test(shape_box_test SOURCES shape_box_test.cpp LIBS kruntime)
kovert_test(draw_panel_unit_test SCENARIOS SOURCES draw_panel_unit_test.cpp LIBS kruntime kobuild)
set_tests_properties(draw_panel_unit_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(draw_panel_commands_test SCENARIOS SOURCES draw_panel_commands_test.cpp LIBS kruntime kobuild)
set_tests_properties(draw_panel_commands_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(error_control_test SOURCES error_control_test.cpp LIBS kruntime)
set_tests_properties(error_control_test PROPERTIES RESOURCE_LOCK desktop)
# The hyperlink opens its targets through the link recorder, registered in the
# run's prefix for web and e-mail addresses and ".htm" files.
add_executable(link_recorder WIN32 fixtures/link_recorder.cpp)
kovert_test(hyperlink_test SCENARIOS SOURCES hyperlink_test.cpp LIBS kruntime kobuild)
add_dependencies(hyperlink_test link_recorder)
set_tests_properties(hyperlink_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(picture_button_test SCENARIOS SOURCES picture_button_test.cpp LIBS kruntime kobuild)
set_tests_properties(picture_button_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(button_units_test SCENARIOS SOURCES button_units_test.cpp LIBS kruntime kobuild)
kovert_test(range_units_test SCENARIOS SOURCES range_units_test.cpp range_units_program_test.cpp LIBS kruntime kobuild)
set_tests_properties(range_units_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(label_units_test SCENARIOS SOURCES label_units_test.cpp LIBS kruntime kobuild)
target_compile_definitions(label_units_test PRIVATE KOVERT_PICTURE_FIXTURES="Z:${KOVERT_PICTURE_DIR}")
add_dependencies(label_units_test picture_fixtures)
set_tests_properties(label_units_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(shutdown_test SCENARIOS SOURCES shutdown_test.cpp LIBS kruntime kobuild)
add_dependencies(shutdown_test kotestlib)
kovert_test(package_test SCENARIOS SOURCES package_test.cpp LIBS kruntime kobuild)
add_dependencies(package_test kotestlib)
add_dependencies(shutdown_test korun kovert)
kovert_test(form_keyboard_test SCENARIOS SOURCES form_keyboard_test.cpp LIBS kruntime kobuild)
kovert_test(db_command_base_test SOURCES db_command_base_test.cpp LIBS kruntime kobuild)
kovert_test(db_aggregate_commands_test SCENARIOS SOURCES db_aggregate_commands_test.cpp LIBS kruntime kobuild)
kovert_test(db_copy_commands_test SOURCES db_copy_commands_test.cpp LIBS kruntime kobuild)
kovert_test(db_sort_commands_test SCENARIOS SOURCES db_sort_commands_test.cpp LIBS kruntime kobuild)
kovert_test(db_total_command_test SOURCES db_total_command_test.cpp LIBS kruntime kobuild)
kovert_test(db_append_from_test SOURCES db_append_from_test.cpp LIBS kruntime kobuild)
kovert_test(db_two_process_test SCENARIOS SOURCES db_two_process_test.cpp LIBS kruntime)
kovert_test(db_describe_commands_test SCENARIOS SOURCES db_describe_commands_test.cpp LIBS kruntime kobuild)
kovert_test(db_index_commands_test SOURCES db_index_commands_test.cpp LIBS kruntime kobuild)
kovert_test(db_lock_commands_test SCENARIOS SOURCES db_lock_commands_test.cpp LIBS kruntime kobuild)
kovert_test(db_navigation_commands_test SOURCES db_navigation_commands_test.cpp LIBS kruntime kobuild)
kovert_test(db_maintenance_commands_test SCENARIOS SOURCES db_maintenance_commands_test.cpp LIBS kruntime kobuild)
kovert_test(db_password_prompt_test SOURCES db_password_prompt_test.cpp LIBS kruntime kobuild)
kovert_test(db_record_write_commands_test SOURCES db_record_write_commands_test.cpp db_delete_commands_test.cpp
            db_field_write_commands_test.cpp db_seek_commands_test.cpp LIBS kruntime kobuild)
kovert_test(db_write_fatal_test SCENARIOS SOURCES db_write_fatal_test.cpp LIBS kruntime kobuild)
kovert_test(db_append_two_process_test SCENARIOS SOURCES db_append_two_process_test.cpp LIBS kruntime kobuild)
# The program, environment and array commands; the probe is the program
# they start and whose command line they split.
add_executable(process_probe fixtures/process_probe.cpp)
target_include_directories(process_probe PRIVATE ${PROJECT_SOURCE_DIR}/core)
kovert_test(program_commands_test SCENARIOS SOURCES program_commands_test.cpp array_commands_test.cpp LIBS kruntime kobuild)
add_dependencies(program_commands_test process_probe kovert)
set_tests_properties(program_commands_test PROPERTIES RESOURCE_LOCK desktop)

# Files and directories by name; in UTC+8, so that file times show their
# conversion to local time.
kovert_test(file_commands_test SOURCES file_commands_test.cpp LIBS kruntime)
set_property(TEST file_commands_test APPEND PROPERTY ENVIRONMENT "TZ=Asia/Shanghai")
# Drives X: and Y: (two volumes) mapped into the Wine prefix for the disk
# commands, and R: as a CD-ROM drive for the drive box.
add_executable(mount_drive fixtures/mount_drive.cpp)
add_test(NAME map_test_drives COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/drive_mapping.sh setup
         ${CMAKE_BINARY_DIR}/../wineprefix $<TARGET_FILE:mount_drive>)
add_test(NAME unmap_test_drives COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/drive_mapping.sh cleanup
         ${CMAKE_BINARY_DIR}/../wineprefix $<TARGET_FILE:mount_drive>)
set_tests_properties(map_test_drives PROPERTIES FIXTURES_SETUP test_drives)
set_tests_properties(unmap_test_drives PROPERTIES FIXTURES_CLEANUP test_drives)
kovert_test(disk_commands_test SOURCES disk_commands_test.cpp LIBS kruntime)
set_tests_properties(disk_commands_test PROPERTIES FIXTURES_REQUIRED test_drives)
kovert_test(file_numbers_test SCENARIOS SOURCES file_numbers_test.cpp LIBS kruntime)
# The clipboard, screen, settings and registry-item commands; the registry
# tests run Wine's reg.exe and regedit as children, the clipboard tests a
# child of their own that shares the desktop's clipboard.
kovert_test(clipboard_commands_test SCENARIOS SOURCES clipboard_commands_test.cpp LIBS kruntime)
set_tests_properties(clipboard_commands_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(registry_commands_test SCENARIOS SOURCES registry_commands_test.cpp LIBS kruntime kobuild)
# The system and utility commands; the probe is the program whose version
# and standard streams they read.
add_executable(system_probe fixtures/system_probe.cpp fixtures/system_probe.rc)
target_include_directories(system_probe PRIVATE ${PROJECT_SOURCE_DIR}/core)
kovert_test(system_commands_test SOURCES system_commands_test.cpp disk_identity_test.cpp LIBS kruntime)
add_dependencies(system_commands_test system_probe kovert)
# The runtime and window utility commands; the console probe is the program
# they run, the shape and icon pictures come from the picture fixtures.
add_executable(console_probe fixtures/console_probe.cpp)
kovert_test(utility_commands_test SCENARIOS SOURCES utility_commands_test.cpp LIBS kruntime kobuild)
target_compile_definitions(utility_commands_test PRIVATE KOVERT_PICTURE_FIXTURES="Z:${KOVERT_PICTURE_DIR}")
add_dependencies(utility_commands_test console_probe picture_fixtures)
set_tests_properties(utility_commands_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(dialog_commands_test SOURCES dialog_commands_test.cpp LIBS kruntime)
set_tests_properties(dialog_commands_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(debug_commands_test SCENARIOS SOURCES debug_commands_test.cpp LIBS kruntime)
# DLL commands redirected at run time and controls registered for the run;
# the DLLs they load lie beside the tests, the registration tests use the
# prefix's registry and Wine's reg.exe.
add_subdirectory(dll_fixtures)
kovert_test(dll_commands_test SCENARIOS SOURCES dll_commands_test.cpp LIBS kruntime kobuild)
add_dependencies(dll_commands_test kodllcmd)
kovert_test(control_registration_test SCENARIOS SOURCES control_registration_test.cpp LIBS kruntime kobuild)
add_dependencies(control_registration_test kotestctl kotestctl_fails ocx_run)

# The date units; the animation box plays a clip written by a script of ours.
set(KOVERT_CLIP_FIXTURE ${CMAKE_BINARY_DIR}/fixtures/clip/clip.avi)
add_custom_command(OUTPUT ${KOVERT_CLIP_FIXTURE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fixtures/clip
                   COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/make_clip.py ${KOVERT_CLIP_FIXTURE}
                   DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/make_clip.py)
add_custom_target(clip_fixture DEPENDS ${KOVERT_CLIP_FIXTURE})
kovert_test(date_units_test SCENARIOS SOURCES date_units_test.cpp LIBS kruntime kobuild)
target_compile_definitions(date_units_test PRIVATE KOVERT_CLIP_FIXTURE="Z:${KOVERT_CLIP_FIXTURE}")
add_dependencies(date_units_test clip_fixture)
set_tests_properties(date_units_test PROPERTIES RESOURCE_LOCK desktop)
# The drive, directory and file boxes over the prefix's drives and real folders and files.
kovert_test(file_units_test SCENARIOS SOURCES file_units_test.cpp LIBS kruntime kobuild)
set_tests_properties(file_units_test PROPERTIES RESOURCE_LOCK desktop FIXTURES_REQUIRED test_drives)

kovert_test(tab_units_test SCENARIOS SOURCES tab_units_test.cpp LIBS kruntime kobuild)
set_tests_properties(tab_units_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(common_dialog_test SCENARIOS SOURCES common_dialog_test.cpp LIBS kruntime kobuild)
set_tests_properties(common_dialog_test PROPERTIES RESOURCE_LOCK desktop)
# The colour picker and its popup on their own, then the colour picker unit in a program.
kovert_test(colour_picker_test SCENARIOS SOURCES colour_picker_test.cpp LIBS kruntime kobuild)
set_tests_properties(colour_picker_test PROPERTIES RESOURCE_LOCK desktop)
# The check box and radio box on their own, then in a program driven by real input.
kovert_test(check_box_units_test SCENARIOS SOURCES check_box_units_test.cpp LIBS kruntime kobuild)
set_tests_properties(check_box_units_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(check_list_box_test SCENARIOS SOURCES check_list_box_test.cpp LIBS kruntime kobuild)
set_tests_properties(check_list_box_test PROPERTIES RESOURCE_LOCK desktop)
# The edit box and ko_AddText, on live boxes and in a program's form.
kovert_test(edit_box_test SCENARIOS SOURCES edit_box_test.cpp LIBS kruntime kobuild)
set_tests_properties(edit_box_test PROPERTIES RESOURCE_LOCK desktop)
# The combo box and list box units and their item commands.
kovert_test(list_units_test SCENARIOS SOURCES list_units_test.cpp list_units_program_test.cpp LIBS kruntime kobuild)
set_tests_properties(list_units_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(socket_send_test SOURCES socket_send_test.cpp LIBS kruntime)
# The datagram unit and the host-name commands, against python peers of tests/peers.
kovert_test(udp_units_test SCENARIOS SOURCES udp_units_test.cpp LIBS kruntime kobuild)
target_compile_definitions(udp_units_test PRIVATE KOVERT_PEERS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/peers")

# The serial port on a pseudo-terminal pair that each test starts (socat)
# with its peer (peers/serial_peer.py), COM21 mapped to it by the prefix
# script. The modem-line shim is built for the host, 32-bit for Wine and
# 64-bit for the shells that start it, and preloaded by peers/serial_env.sh.
set(KOVERT_MODEM_SHIM_DIR ${CMAKE_BINARY_DIR}/peers)
set(modem_shims)
foreach(arch 32:i386-linux-gnu 64:x86_64-linux-gnu)
  string(REPLACE ":" ";" arch ${arch})
  list(GET arch 0 bits)
  list(GET arch 1 triplet)
  set(shim ${KOVERT_MODEM_SHIM_DIR}/lib/${triplet}/modem_lines.so)
  add_custom_command(OUTPUT ${shim}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KOVERT_MODEM_SHIM_DIR}/lib/${triplet}
    COMMAND gcc -m${bits} -shared -fPIC -O2 -Wall -o ${shim} ${CMAKE_CURRENT_SOURCE_DIR}/peers/modem_lines.c -ldl
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/peers/modem_lines.c)
  list(APPEND modem_shims ${shim})
endforeach()
add_custom_target(modem_lines_shim DEPENDS ${modem_shims})
add_executable(serial_port_test serial_port_test.cpp scenario_main.cpp)
target_link_libraries(serial_port_test PRIVATE gtest kruntime kobuild)
target_include_directories(serial_port_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(serial_port_test PRIVATE KOVERT_PEERS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/peers")
add_dependencies(serial_port_test modem_lines_shim)
add_test(NAME serial_port_test COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/peers/serial_env.sh
         ${CMAKE_BINARY_DIR}/../wineprefix ${KOVERT_MODEM_SHIM_DIR} ${KOVERT_WINE_RUN} $<TARGET_FILE:serial_port_test>)
# Its form is a window on the shared desktop.
set_tests_properties(serial_port_test PROPERTIES ENVIRONMENT "KOVERT_BIN=${CMAKE_BINARY_DIR}/bin" RESOURCE_LOCK desktop)
# The client and server socket units against python peers on loopback.
kovert_test(stream_socket_units_test SCENARIOS SOURCES stream_socket_units_test.cpp LIBS kruntime kobuild)
target_compile_definitions(stream_socket_units_test PRIVATE KOVERT_PEERS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/peers")

# The MIDI player and the music command. The capture driver stands in for the
# MIDI mapper and logs what the device gets; the songs are written by a script.
add_subdirectory(midi_capture)
set(KOVERT_MIDI_DIR ${CMAKE_BINARY_DIR}/fixtures/midi)
add_custom_command(OUTPUT ${KOVERT_MIDI_DIR}/two_track.mid
                   COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/make_midi.py ${KOVERT_MIDI_DIR}
                   DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/make_midi.py)
add_custom_target(midi_fixtures DEPENDS ${KOVERT_MIDI_DIR}/two_track.mid)
kovert_test(midi_player_test SOURCES midi_player_test.cpp LIBS kruntime)
target_compile_definitions(midi_player_test PRIVATE KOVERT_MIDI_FIXTURES="Z:${KOVERT_MIDI_DIR}")
add_dependencies(midi_player_test midi_fixtures midi_capture)
# Sound tests play through ALSA's file plug (peers/asound.conf) into a capture
# folder of their own, named in their Unix environment (a Windows parent's
# variables do not reach a child's ALSA under Wine; its Unix environment does).
function(kovert_capture_sound test)
  set(dir ${CMAKE_BINARY_DIR}/sound/${test})
  file(MAKE_DIRECTORY ${dir})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
               "ALSA_CONFIG_PATH=${CMAKE_CURRENT_SOURCE_DIR}/peers/asound.conf" "KOVERT_SOUND_DIR=${dir}")
endfunction()
kovert_test(wave_capture_test SCENARIOS SOURCES wave_capture_test.cpp LIBS winmm)
kovert_capture_sound(wave_capture_test)

# MP3 playback through the mp3 helper module, captured like every sound test.
include(${CMAKE_CURRENT_SOURCE_DIR}/fixtures/mp3_fixtures.cmake)
kovert_test(mp3_commands_test SCENARIOS SOURCES mp3_commands_test.cpp LIBS kruntime kobuild)
target_compile_definitions(mp3_commands_test PRIVATE KOVERT_MP3_FIXTURES="Z:${KOVERT_MP3_DIR}")
add_dependencies(mp3_commands_test mp3_fixtures mp3_run)
kovert_capture_sound(mp3_commands_test)
kovert_capture_sound(midi_player_test)
set_property(TEST midi_player_test APPEND PROPERTY ENVIRONMENT "WINEDLLOVERRIDES=midimap=n,b")
# Its notes are timed to 10 ms: it runs with no other test beside it.
set_tests_properties(midi_player_test PROPERTIES RUN_SERIAL TRUE)
# The WAV player, the sound requests and a form's background sound; the form
# is a window on the shared desktop.
kovert_test(wav_player_test SOURCES wav_player_test.cpp LIBS kruntime)
kovert_capture_sound(wav_player_test)
set_tests_properties(wav_player_test PROPERTIES RESOURCE_LOCK desktop)

# The sound example through korun.exe, its sound captured like every sound
# test's and its MIDI through the capture driver.
kovert_test(sound_example_test SOURCES sound_example_test.cpp)
add_dependencies(sound_example_test examples midi_capture)
kovert_capture_sound(sound_example_test)
set_property(TEST sound_example_test APPEND PROPERTY ENVIRONMENT "WINEDLLOVERRIDES=midimap=n,b")
set_tests_properties(sound_example_test PROPERTIES RESOURCE_LOCK desktop)

# Objects against the system's own automation servers.
kovert_test(object_commands_test SOURCES object_commands_test.cpp test_calls_object.cpp LIBS kruntime)
# Picture and font objects, and the object viewer's box on the shared desktop.
kovert_test(picture_font_objects_test SOURCES picture_font_objects_test.cpp LIBS kruntime)
add_dependencies(picture_font_objects_test cominf_run)
set_tests_properties(picture_font_objects_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(variant_commands_test SOURCES variant_commands_test.cpp LIBS kruntime)

# The printing routines; then printing on the prefix's test printer, whose
# port file every printing test writes (and whose dialogs show on the desktop).
kovert_test(printing_routines_test SOURCES printing_routines_test.cpp LIBS kruntime)
kovert_test(printer_test SOURCES printer_test.cpp LIBS kruntime)
set_tests_properties(printer_test PROPERTIES RESOURCE_LOCK "printer;desktop")
# The printer unit and its commands, on the same printer.
kovert_test(printer_unit_test SCENARIOS SOURCES printer_unit_test.cpp LIBS kruntime kobuild)
set_tests_properties(printer_unit_test PROPERTIES RESOURCE_LOCK "printer;desktop")
kovert_test(printer_commands_test SCENARIOS SOURCES printer_commands_test.cpp LIBS kruntime kobuild)
set_tests_properties(printer_commands_test PROPERTIES RESOURCE_LOCK "printer;desktop")
kovert_test(printer_absent_test SCENARIOS SOURCES printer_absent_test.cpp LIBS kruntime kobuild)
set_tests_properties(printer_absent_test PROPERTIES RESOURCE_LOCK "printer;desktop")
# The drawing example through korun.exe, printing on the same printer.
kovert_test(drawing_example_test SOURCES drawing_example_test.cpp LIBS kruntime)
add_dependencies(drawing_example_test examples)
set_tests_properties(drawing_example_test PROPERTIES RESOURCE_LOCK "printer;desktop")

# The ODBC module against SQLite files and a private PostgreSQL cluster that
# the fixture starts; the fixture also writes the ODBCSYSINI folder (drivers
# and DSNs) that the test session points unixODBC at.
set(KOVERT_ODBC_DIR ${CMAKE_BINARY_DIR}/odbc)
add_test(NAME odbc_sources_start COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/odbc/postgres.sh start ${KOVERT_ODBC_DIR})
add_test(NAME odbc_sources_stop COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/odbc/postgres.sh stop ${KOVERT_ODBC_DIR})
set_tests_properties(odbc_sources_start PROPERTIES FIXTURES_SETUP odbc_sources)
set_tests_properties(odbc_sources_stop PROPERTIES FIXTURES_CLEANUP odbc_sources)
foreach(test odbc_module_test odbc_dialog_test)
  kovert_test(${test} SOURCES ${test}.cpp)
  add_dependencies(${test} odbcdb_run)
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED odbc_sources)
endforeach()
# Its dialog is a window on the shared desktop.
set_tests_properties(odbc_dialog_test PROPERTIES RESOURCE_LOCK desktop)
# The table layer: cells and print settings, the providers and their stores,
# the table model, its links and its files.
kovert_test(table_cells_test SOURCES table_cells_test.cpp print_settings_test.cpp LIBS kruntime kpicture_fixtures)
kovert_test(data_provider_test SOURCES data_provider_test.cpp table_stores_test.cpp LIBS kruntime)
kovert_test(table_model_test SOURCES table_model_test.cpp table_model_files_test.cpp LIBS kruntime)
# Cutting a table into pages.
kovert_test(table_pagination_test SOURCES table_pagination_test.cpp LIBS kruntime)
# The table's printer, its page and the print setup dialog, on the test
# printer and with it taken away.
kovert_test(table_print_setup_test SCENARIOS SOURCES table_printer_test.cpp print_setup_dlg_test.cpp LIBS kruntime kobuild)
set_tests_properties(table_print_setup_test PROPERTIES RESOURCE_LOCK "printer;desktop")
# The external database unit and the ODBC commands, against the same
# sources, and with a module that lacks some functions (odbcpart.run).
kovert_test(odbc_commands_test SCENARIOS SOURCES odbc_commands_test.cpp odbc_unit_test.cpp LIBS kruntime kobuild)
add_dependencies(odbc_commands_test odbcdb_run odbcpart_run)
set_tests_properties(odbc_commands_test PROPERTIES FIXTURES_REQUIRED odbc_sources)
# The ODBC data provider against the same sources.
kovert_test(odbc_provider_test SOURCES odbc_provider_test.cpp LIBS kruntime)
add_dependencies(odbc_provider_test odbcdb_run odbcpart_run)
set_tests_properties(odbc_provider_test PROPERTIES FIXTURES_REQUIRED odbc_sources)
# The external provider unit on the same sources, with the module's dialog
# on the shared desktop.
kovert_test(odbc_provider_unit_test SCENARIOS SOURCES odbc_provider_unit_test.cpp LIBS kruntime kobuild)
add_dependencies(odbc_provider_unit_test odbcdb_run)
set_tests_properties(odbc_provider_unit_test PROPERTIES FIXTURES_REQUIRED odbc_sources RESOURCE_LOCK desktop)
# The data source asked for a column title from a second process.
add_executable(title_sender fixtures/title_sender.cpp)
kovert_test(data_source_units_test SCENARIOS SOURCES data_source_units_test.cpp LIBS kruntime kobuild)
add_dependencies(data_source_units_test title_sender)
set_tests_properties(data_source_units_test PROPERTIES RESOURCE_LOCK desktop)
# The seven data-aware units bound to a data source on a loaded form.
kovert_test(data_bound_units_test SCENARIOS SOURCES data_bound_units_test.cpp LIBS kruntime kobuild)
set_tests_properties(data_bound_units_test PROPERTIES RESOURCE_LOCK desktop)

# The cell and table commands by number on data sources of a hidden form.
kovert_test(cell_commands_test SCENARIOS SOURCES cell_commands_test.cpp LIBS kruntime kobuild)
kovert_test(table_commands_test SCENARIOS SOURCES table_commands_test.cpp LIBS kruntime kobuild)
# The grid unit on a form: painting, navigation, resizing, editing and its events.
kovert_test(grid_window_test SCENARIOS SOURCES grid_window_test.cpp LIBS kruntime kobuild)
set_tests_properties(grid_window_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(grid_editing_test SCENARIOS SOURCES grid_editing_test.cpp LIBS kruntime kobuild)
set_tests_properties(grid_editing_test PROPERTIES RESOURCE_LOCK desktop)
kovert_test(grid_unit_test SCENARIOS SOURCES grid_unit_test.cpp LIBS kruntime kobuild)
set_tests_properties(grid_unit_test PROPERTIES RESOURCE_LOCK desktop)
# A grid's table printed on the test printer and read back by Ghostscript.
kovert_test(grid_printing_test SCENARIOS SOURCES grid_printing_test.cpp LIBS kruntime kobuild)
set_tests_properties(grid_printing_test PROPERTIES RESOURCE_LOCK "printer;desktop")
kovert_test(grid_preview_test SCENARIOS SOURCES grid_preview_test.cpp LIBS kruntime kobuild)
set_tests_properties(grid_preview_test PROPERTIES RESOURCE_LOCK "printer;desktop")

# The record editor on real database files, driven on the shared desktop.
kovert_test(record_editor_test SOURCES record_editor_test.cpp LIBS kruntime kobuild)
set_tests_properties(record_editor_test PROPERTIES RESOURCE_LOCK desktop)

# The field-content dialog on the shared desktop: its sounds reach the sound
# capture and the MIDI capture driver.
kovert_test(field_content_dlg_test SOURCES field_content_dlg_test.cpp LIBS kruntime)
target_compile_definitions(field_content_dlg_test PRIVATE KOVERT_PICTURE_FIXTURES="Z:${KOVERT_PICTURE_DIR}")
add_dependencies(field_content_dlg_test picture_fixtures midi_capture)
kovert_capture_sound(field_content_dlg_test)
set_property(TEST field_content_dlg_test APPEND PROPERTY ENVIRONMENT "WINEDLLOVERRIDES=midimap=n,b")
set_tests_properties(field_content_dlg_test PROPERTIES RESOURCE_LOCK desktop)

# The database data provider through a table model, and read by the
# database commands of a second process.
kovert_test(db_data_provider_test SCENARIOS SOURCES db_data_provider_test.cpp LIBS kruntime kobuild)
set_tests_properties(db_data_provider_test PROPERTIES RESOURCE_LOCK desktop)
# The database provider unit in a loaded program.
kovert_test(db_provider_unit_test SCENARIOS SOURCES db_provider_unit_test.cpp LIBS kruntime kobuild)
set_tests_properties(db_provider_unit_test PROPERTIES RESOURCE_LOCK desktop)
