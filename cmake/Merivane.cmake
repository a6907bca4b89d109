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
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MERIVANE_TEST_SOURCE=${CMAKE_SOURCE_DIR}"
      TIMEOUT 600)
  endforeach()
endfunction()
