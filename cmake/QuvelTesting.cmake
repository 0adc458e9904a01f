# quvel_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest executable and registers its tests with CTest.
# quvel_add_data_test(<name> SOURCES <files...> LIBS <targets...>)
# The same for tests that read the generated data set: they are built only
# with QUVEL_DATA_TESTS=ON (scripts/test.sh, which builds the data first),
# carry the label "data", and fail when the set is missing.
option(QUVEL_DATA_TESTS "Build the tests that need the generated data set in <build>/share/quvel" OFF)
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

function(quvel_add_data_test name)
  if(NOT QUVEL_BUILD_TESTS OR NOT QUVEL_DATA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS data ENVIRONMENT "QUVEL_DATA_DIR=${QUVEL_DATA_OUTPUT_DIR}")
endfunction()
