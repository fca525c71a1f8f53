# SPDX-License-Identifier: GPL-3.0-or-later
# add_pelmora_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>])
# One Qt Test executable per subject, registered with CTest. Tests run with the
# offscreen platform unless the environment chooses another one.
function(add_pelmora_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests/common")
  # The window's online part, linked in rather than loaded.
  if("pelmora_app" IN_LIST T_LIBS)
    target_link_libraries(${name} PRIVATE pelmora_online)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # Instrumented code runs several times slower.
  if(PELMORA_SANITIZE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 4")
    target_sources(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tools/sanitize/keep_loaded.cpp")
    target_link_options(${name} PRIVATE "LINKER:--export-dynamic-symbol=dlclose")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PELMORA_RUNTIME_DIR=${PELMORA_RUNTIME_DIR};PELMORA_TEST_DATA=${CMAKE_BINARY_DIR}/testdata")
endfunction()
