# Mutation drivers: one program per family of inputs, each run briefly by the
# tests (a fixed seed, a few thousand cases) and for long by scripts/fuzz.sh.
set(KOVERT_MUTATION_DIR ${CMAKE_CURRENT_LIST_DIR})

# kovert_mutation_driver(name SOURCES ... [LIBS ...] CASES n): name.exe, and a
# test that runs n cases with seed 1.
function(kovert_mutation_driver name)
  cmake_parse_arguments(M "" "CASES" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${M_SOURCES} ${KOVERT_MUTATION_DIR}/mutation.cpp)
  target_include_directories(${name} PRIVATE ${KOVERT_MUTATION_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${M_LIBS})
  add_test(NAME ${name} COMMAND ${name} --seed 1 --cases ${M_CASES})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "KOVERT_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()

# The runner itself: it must catch an over-read, an allocation above the
# ceiling (by malloc and by HeapAlloc), a hang and a driver's own failure.
add_executable(mutation_harness_check ${KOVERT_MUTATION_DIR}/harness_check.cpp ${KOVERT_MUTATION_DIR}/mutation.cpp)
target_include_directories(mutation_harness_check PRIVATE ${KOVERT_MUTATION_DIR})
add_test(NAME mutation_harness_clean COMMAND mutation_harness_check clean)
# Each must end the run with its own report (not merely fail somehow).
set(report_overread "crashed with exception 0xc0000005")
set(report_allocation "asked malloc for 68157440 bytes")
set(report_heap "asked HeapAlloc for 68157440 bytes")
set(report_hang "ran longer than the case time-out")
set(report_fail "the driver's own rule")
foreach(mode overread allocation heap hang fail)
  add_test(NAME mutation_harness_catches_${mode} COMMAND mutation_harness_check ${mode})
  set_tests_properties(mutation_harness_catches_${mode} PROPERTIES PASS_REGULAR_EXPRESSION "${report_${mode}}")
endforeach()

kovert_mutation_driver(fuzz_database SOURCES ${KOVERT_MUTATION_DIR}/fuzz_database.cpp LIBS kruntime CASES 400)
kovert_mutation_driver(fuzz_pictures SOURCES ${KOVERT_MUTATION_DIR}/fuzz_pictures.cpp LIBS kruntime kpicture_fixtures CASES 5000)
# Window templates and unit property records; program images through korun's check.
# (gtest only for the test headers the seeds are built with.)
kovert_mutation_driver(fuzz_templates SOURCES ${KOVERT_MUTATION_DIR}/fuzz_templates.cpp
                       LIBS kruntime kobuild gtest CASES 20000)
kovert_mutation_driver(fuzz_images SOURCES ${KOVERT_MUTATION_DIR}/fuzz_images.cpp
                       LIBS kruntime kobuild korun_check gtest CASES 100000)
add_dependencies(fuzz_images examples)
