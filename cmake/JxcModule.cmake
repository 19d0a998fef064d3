# One static library per subsystem folder. Sources are globbed so that a new unit
# needs no edit here; files named *Main.cpp are program entry points, not library code.
function(jxc_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX ".*Main\\.cpp$")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  if(NOT srcs MATCHES "\\.cpp")
    # A folder whose units have not arrived yet still yields a linkable library.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp "// empty module\n")
    target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
  endif()
endfunction()

# One GoogleTest executable per test folder (all *_test.cpp files in it, with its .qrc files), linking DEPS and
# the test support: jxc_testsupport, or with NO_WIDGETS the widget-free jxc_testsupport_base
# under a core application object.
function(jxc_gtest_folder name dir)
  cmake_parse_arguments(T "NO_WIDGETS" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  file(GLOB resources CONFIGURE_DEPENDS ${dir}/*.qrc)
  add_executable(${name} ${srcs} ${resources} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  if(T_NO_WIDGETS)
    target_compile_definitions(${name} PRIVATE JXC_TEST_NO_WIDGETS)
    target_link_libraries(${name} PRIVATE ${T_DEPS} jxc_testsupport_base GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${T_DEPS} jxc_testsupport GTest::gtest)
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${JXC_BIN_DIR}
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       DISCOVERY_TIMEOUT 60)
endfunction()

# One QtTest executable per *_qtest.cpp file in Dir or below it.
function(jxc_qtest_folder dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*_qtest.cpp)
  foreach(src ${srcs})
    get_filename_component(base ${src} NAME_WE)
    add_executable(${base} ${src})
    target_link_libraries(${base} PRIVATE ${T_DEPS} jxc_testsupport Qt6::Test)
    add_test(NAME ${base} COMMAND ${base} WORKING_DIRECTORY ${JXC_BIN_DIR})
    set_tests_properties(${base} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endforeach()
endfunction()
# One static library per layer of the core: the units directly in Dir (not below it).
function(jxc_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  set(d ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h ${d}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX ".*Main\\.cpp$")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()
