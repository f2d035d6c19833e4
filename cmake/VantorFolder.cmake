# vantor_folder() declares the folder whose CMakeLists.txt calls it. Its sources are all files below it, and its tests
# all files below tests/<name>, so adding a file or a folder changes no list.
#
#   LIBRARY <library>       the shared library that the folder belongs to
#   PROGRAM <program>       the folder is a program: Main.cpp, and the rest, which its tests can call
#   NAME <name>             for `./test <name>` and tests/<name>; by default the last component of the folder's path
#   USES <folder>...        the folders whose headers it may include (scripts/lint holds it to that)
#   LINKS <target>...       third-party libraries; the folders that use this one get them too
#   TEST_USES <folder>...   further folders, for the tests alone
#   TEST_LINKS <target>...  further third-party libraries, for the tests alone
#   TEST_APART <filter>     the tests of this GoogleTest filter run as a test of their own, <name>-apart, beside the
#                           rest: suites that share a costly fixture, which would hold up a parallel run of the tests
#   QT                      run moc and rcc on the folder and its tests
#   WINDOW                  the tests open windows, so they run under Xvfb
#   SHARED                  the program and the tests link the shared libraries
#
# A folder with neither LIBRARY nor PROGRAM is linked statically into whatever uses it. So is every other folder, unless
# its user says SHARED: a test or a thin command then builds only the folders that it really needs.
# A folder below tests/ holds code that tests share, and in its *Tests.cpp files any tests of its own.
function(vantor_folder)
  cmake_parse_arguments(PARSE_ARGV 0 arg "QT;WINDOW;SHARED" "LIBRARY;PROGRAM;NAME;TEST_APART" "USES;LINKS;TEST_USES;TEST_LINKS")
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT arg_NAME)
    cmake_path(GET folder FILENAME arg_NAME)
  endif()

  _vantor_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  list(FILTER sources EXCLUDE REGEX "(/Main|Tests)\\.cpp$")
  _vantor_targets(objects ${folder})
  add_library(${objects} OBJECT ${sources})
  _vantor_targets(used ${arg_USES})
  target_link_libraries(${objects} PUBLIC ${arg_LINKS})
  set_target_properties(${objects} PROPERTIES
    AUTOMOC ${arg_QT} AUTORCC ${arg_QT} LINKER_LANGUAGE CXX
    VANTOR_USES "${used}" VANTOR_LINKS "${arg_LINKS}" VANTOR_LIBRARY "${arg_LIBRARY}")
  set_property(GLOBAL APPEND PROPERTY VANTOR_FOLDERS ${objects})

  if(arg_LIBRARY)
    string(REGEX REPLACE "^src/" "" include_path ${folder})
    install(DIRECTORY ./ DESTINATION include/vantor/${include_path} FILES_MATCHING PATTERN *.h PATTERN *.hxx)
  endif()
  if(arg_PROGRAM)
    _vantor_program(${arg_PROGRAM} ${arg_SHARED} "${folder}" Main.cpp)
    if(folder MATCHES "^apps/")
      install(TARGETS ${arg_PROGRAM} DESTINATION bin)
    endif()
  endif()

  _vantor_sources(tests ${PROJECT_SOURCE_DIR}/tests/${arg_NAME})
  list(REMOVE_ITEM tests ${sources})
  if(tests)
    set(program ${arg_NAME}-tests)
    _vantor_program(${program} ${arg_SHARED} "${folder};tests/support;${arg_TEST_USES}" ${tests})
    target_link_libraries(${program} PRIVATE ${arg_TEST_LINKS} GTest::gmock_main)
    # The code under test is optimised in its own folder; the tests themselves should compile quickly.
    target_compile_options(${program} PRIVATE -O1)
    set_target_properties(${program} PROPERTIES AUTOMOC ${arg_QT} AUTORCC ${arg_QT})
    if(arg_PROGRAM)
      add_dependencies(${program} ${arg_PROGRAM})
    endif()
    if(arg_WINDOW)
      set(display ${PROJECT_SOURCE_DIR}/tests/support/with-display)
    endif()
    set(names ${arg_NAME})
    if(arg_TEST_APART)
      # Together the two filters leave out no test.
      add_test(NAME ${arg_NAME} COMMAND ${display} $<TARGET_FILE:${program}> --gtest_filter=-${arg_TEST_APART})
      add_test(NAME ${arg_NAME}-apart COMMAND ${display} $<TARGET_FILE:${program}> --gtest_filter=${arg_TEST_APART})
      list(APPEND names ${arg_NAME}-apart)
    else()
      add_test(NAME ${arg_NAME} COMMAND ${display} $<TARGET_FILE:${program}>)
    endif()
    set_tests_properties(${names} PROPERTIES TIMEOUT 1500
      ENVIRONMENT LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/leaks.supp:print_suppressions=0)
  endif()
endfunction()

# Called once, after every folder has been declared.
function(vantor_link_folders)
  get_property(folders GLOBAL PROPERTY VANTOR_FOLDERS)
  foreach(folder IN LISTS folders)
    _vantor_closure(needed ${folder})
    _vantor_collect(links VANTOR_LINKS ${needed})
    target_link_libraries(${folder} PRIVATE ${links})
  endforeach()

  _vantor_collect(libraries VANTOR_LIBRARY ${folders})
  foreach(library IN LISTS libraries)
    _vantor_shared_library(${library} ${folders})
  endforeach()

  get_property(programs GLOBAL PROPERTY VANTOR_PROGRAMS)
  foreach(program IN LISTS programs)
    _vantor_link_program(${program})
  endforeach()
endfunction()

function(_vantor_shared_library library)
  foreach(folder IN LISTS ARGN)
    get_target_property(home ${folder} VANTOR_LIBRARY)
    if(home STREQUAL library)
      list(APPEND members ${folder})
    endif()
  endforeach()
  _vantor_closure(needed ${members})
  _vantor_collect(others VANTOR_LIBRARY ${needed})
  list(REMOVE_ITEM others ${library})
  _vantor_collect(links VANTOR_LINKS ${needed})

  add_library(${library} SHARED)
  target_link_libraries(${library} PRIVATE ${members} PUBLIC ${others} ${links})
  # ITK's factory list points into the library for as long as the process lives.
  target_link_options(${library} PRIVATE LINKER:-z,nodelete LINKER:--no-undefined)
  target_include_directories(${library} INTERFACE $<INSTALL_INTERFACE:include/vantor>)
  target_compile_features(${library} INTERFACE cxx_std_20)
  install(TARGETS ${library} EXPORT VantorTargets DESTINATION lib)
endfunction()

function(_vantor_program program shared folders)
  add_executable(${program} ${ARGN})
  _vantor_targets(used ${folders})
  set_target_properties(${program} PROPERTIES VANTOR_USES "${used}" VANTOR_SHARED ${shared})
  set_property(GLOBAL APPEND PROPERTY VANTOR_PROGRAMS ${program})
endfunction()

function(_vantor_link_program program)
  get_target_property(used ${program} VANTOR_USES)
  get_target_property(shared ${program} VANTOR_SHARED)
  _vantor_closure(needed ${used})
  foreach(folder IN LISTS needed)
    get_target_property(library ${folder} VANTOR_LIBRARY)
    if(shared AND library)
      # A library may be there only for the factories that it registers when it is loaded.
      target_link_libraries(${program} PRIVATE "$<LINK_LIBRARY:KEEP,${library}>")
      set_property(TARGET ${program} PROPERTY LINK_LIBRARY_OVERRIDE_${library} KEEP)
    else()
      target_link_libraries(${program} PRIVATE ${folder})
    endif()
  endforeach()
endfunction()

set(CMAKE_LINK_LIBRARY_USING_KEEP "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_KEEP_SUPPORTED TRUE)

function(_vantor_sources result directory)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${directory}/*.cpp ${directory}/*.h ${directory}/*.qrc)
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# The object libraries of the given folders: "platform/data" is "platform.data".
function(_vantor_targets result)
  string(REPLACE "/" "." targets "${ARGN}")
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

# The given folder targets and all that they use, directly or not.
function(_vantor_closure result)
  set(pending ${ARGN})
  set(reached)
  while(pending)
    list(POP_FRONT pending folder)
    if(NOT folder IN_LIST reached)
      list(APPEND reached ${folder})
      get_target_property(used ${folder} VANTOR_USES)
      list(APPEND pending ${used})
    endif()
  endwhile()
  set(${result} ${reached} PARENT_SCOPE)
endfunction()

# The distinct values of a list property over the given targets.
function(_vantor_collect result property)
  set(values)
  foreach(target IN LISTS ARGN)
    get_target_property(value ${target} ${property})
    list(APPEND values ${value})
  endforeach()
  list(REMOVE_DUPLICATES values)
  set(${result} ${values} PARENT_SCOPE)
endfunction()
