# Test executables, one per area.

add_test(NAME exports COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_exports.sh
         $<TARGET_FILE:kovert> ${CMAKE_CURRENT_SOURCE_DIR}/expected_exports.txt)

kovert_test(byte_buffer_test SOURCES byte_buffer_test.cpp LIBS kcore)
kovert_test(framework_test SOURCES framework_test.cpp LIBS framework)

kovert_test(loader_test SCENARIOS SOURCES loader_test.cpp LIBS kcore kobuild)

kovert_test(image_builder_test SOURCES image_builder_test.cpp LIBS kobuild)
# It runs the programs it tests, and korun needs the runtime beside it.
add_dependencies(image_builder_test kobuild_cli korun korun_no_init_stub kovert)
