# merivane_library(<target> [DIR <dir>] LIBS <libs...>)
# Builds every .cpp/.h/.ui/.qrc of the folder (not its subfolders) into a static library.
function(merivane_library target)
  cmake_parse_arguments(ML "" "DIR" "LIBS" ${ARGN})
  if(NOT ML_DIR)
    set(ML_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS
    ${ML_DIR}/*.cpp ${ML_DIR}/*.h ${ML_DIR}/*.ui ${ML_DIR}/*.qrc)
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${stub} "// empty library until its first unit lands\n")
    set(srcs ${stub})
  endif()
  add_library(${target} STATIC ${srcs})
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${ML_DIR})
  target_link_libraries(${target} PUBLIC ${ML_LIBS})
endfunction()

# What the tests write outside their temporary folders (the database templates, Qt's settings
# such as the file dialog's history) goes to one folder of the build tree, removed when the
# suite ends, and never into the user's home.
set(MERIVANE_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
set(MERIVANE_TEST_HOME_ENV
  "MERIVANE_TEST_HOME=${MERIVANE_TEST_HOME};XDG_CONFIG_HOME=${MERIVANE_TEST_HOME}/config;XDG_DATA_HOME=${MERIVANE_TEST_HOME}/data;XDG_CACHE_HOME=${MERIVANE_TEST_HOME}/cache;XDG_STATE_HOME=${MERIVANE_TEST_HOME}/state")

# merivane_tests(<folder> LIBS <libs...>)
# Each tst_*.cpp of tests/<folder> becomes one test executable and one CTest test.
function(merivane_tests folder)
  cmake_parse_arguments(MT "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/tst_*.cpp)
  file(GLOB extras CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h
                                     ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.qrc)
  foreach(t ${tests})
    get_filename_component(name ${t} NAME_WE)
    set(exe ${folder}_${name})
    string(REPLACE "/" "_" exe ${exe})
    add_executable(${exe} ${t} ${extras})
    target_link_libraries(${exe} PRIVATE ${MT_LIBS} test_support Qt6::Test)
    add_test(NAME ${exe} COMMAND ${exe})
    set_tests_properties(${exe} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MERIVANE_TEST_SOURCE=${CMAKE_SOURCE_DIR};${MERIVANE_TEST_HOME_ENV}"
      FIXTURES_REQUIRED merivane_test_home
      TIMEOUT 600)
  endforeach()
endfunction()
