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

# Each test keeps the embedded engine's lock files in a folder of its own under it. A process
# that a test kills with SIGKILL may leave a lock file whose mutex stays taken; the engine names
# lock files after the database file's inode, and a later database that gets the same inode
# would wait on that mutex for ever.
set(MERIVANE_TEST_LOCKS ${MERIVANE_TEST_HOME}/locks)

# merivane_tests(<folder> LIBS <libs...> [ONLY <names...> | EXCEPT <names...>])
# Each tst_*.cpp of tests/<folder> becomes one test executable and one CTest test; ONLY and
# EXCEPT (names without ".cpp") pick some of them, so that a folder's tests can link different
# libraries.
function(merivane_tests folder)
  cmake_parse_arguments(MT "" "" "LIBS;ONLY;EXCEPT" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/tst_*.cpp)
  if(MT_ONLY)
    list(TRANSFORM MT_ONLY PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/)
    list(TRANSFORM MT_ONLY APPEND .cpp)
    foreach(t ${MT_ONLY})
      if(NOT EXISTS ${t})
        message(FATAL_ERROR "merivane_tests: ${t} does not exist")
      endif()
    endforeach()
    set(tests ${MT_ONLY})
  endif()
  if(MT_EXCEPT)
    list(TRANSFORM MT_EXCEPT PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/)
    list(TRANSFORM MT_EXCEPT APPEND .cpp)
    list(REMOVE_ITEM tests ${MT_EXCEPT})
  endif()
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
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MERIVANE_TEST_SOURCE=${CMAKE_SOURCE_DIR};${MERIVANE_TEST_HOME_ENV};FIREBIRD_LOCK=${MERIVANE_TEST_LOCKS}/${exe}"
      FIXTURES_REQUIRED merivane_test_home
      TIMEOUT 600)
  endforeach()
endfunction()

# merivane_forbid_links(<target> <forbidden targets...>)
# Stops the configuration when <target> links, directly or through any library it links, one of
# the forbidden targets (used to keep the services free of widgets and screens).
function(merivane_forbid_links target)
  set(vistos "")
  set(fila ${target})
  string(MAKE_C_IDENTIFIER "${target}" id)
  set(cadeia_${id} ${target})
  while(fila)
    list(POP_FRONT fila atual)
    if(NOT TARGET ${atual})
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${atual}" id_atual)
    get_target_property(alias ${atual} ALIASED_TARGET)
    set(libs "")
    foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(l ${atual} ${prop})
      if(l)
        list(APPEND libs ${l})
      endif()
    endforeach()
    if(alias)
      list(APPEND libs ${alias})
    endif()
    foreach(lib ${libs})
      # $<LINK_ONLY:x> and other generator expressions around a plain name
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(lib MATCHES "^\\$<" OR lib IN_LIST vistos)
        continue()
      endif()
      list(APPEND vistos ${lib})
      string(MAKE_C_IDENTIFIER "${lib}" id)
      set(cadeia_${id} "${cadeia_${id_atual}} -> ${lib}")
      if(lib IN_LIST ARGN)
        message(FATAL_ERROR "${target} must link no widget and no screen, but links ${cadeia_${id}}")
      endif()
      list(APPEND fila ${lib})
    endforeach()
  endwhile()
endfunction()
