# quvel_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest executable and registers its tests with CTest.
if(QUVEL_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(quvel_add_test name)
  if(NOT QUVEL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    # One value per property: the discovery script splits list values apart,
    # so a second variable in ENVIRONMENT would be lost.
    PROPERTIES
      ENVIRONMENT "QUVEL_DATA_DIR=${QUVEL_DATA_OUTPUT_DIR}"
      ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
  )
endfunction()
