# Every tests/<area>/.../tst_*.cpp is one test executable. It links the library of its area, so a
# platform test does not wait for (or break on) the application's screens.
set(NUV_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/../tests/support)
# Where Qt's widget headers are, for the check that the model includes none of them.
foreach(dir IN LISTS Qt6Widgets_INCLUDE_DIRS)
  if(dir MATCHES "/QtWidgets$")
    set(NUV_QT_WIDGETS_INCLUDE_DIR ${dir})
  endif()
endforeach()

function(nuv_test_library_for src out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
  string(REGEX REPLACE "^(tests|bench)/" "" rel "${rel}")
  set(lib nuvapp_lib)
  if(rel MATCHES "^technician/" OR rel MATCHES "^[a-z]+/model/")
    set(lib nuvapp_model)
  elseif(rel MATCHES "^platform/cloud/backend/")
    set(lib cloudcore)
  elseif(rel MATCHES "^platform/([a-z]+)/")
    set(lib platform_${CMAKE_MATCH_1})
  elseif(rel MATCHES "^layering/")
    # The layering check reads the source tree; it needs nothing of the application.
    set(lib platform_app)
  elseif(rel MATCHES "^app/")
    # The launch's tests link as the executable does (nuv_link_launch) and load the features'
    # library; they run the executable too.
    set(lib "")
  elseif(rel MATCHES "^tools/")
    # cloudctl's tests drive the built tool; the shared test header needs the platform's clock and paths.
    set(lib cloudcore platform_app)
  endif()
  set(${out} ${lib} PARENT_SCOPE)
endfunction()

# What every test executable is compiled and linked with.
function(nuv_test_settings target libs)
  target_include_directories(${target} PRIVATE ${NUV_TEST_SUPPORT_DIR} ${CMAKE_SOURCE_DIR}/tests)
  # The shared test start-up makes a QApplication, whatever the library under test links.
  target_link_libraries(${target} PRIVATE ${libs} Qt6::Widgets Qt6::Test nuv_warnings)
  target_compile_definitions(${target} PRIVATE
    NUV_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests"
    NUV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    NUV_BINARY_DIR="${CMAKE_BINARY_DIR}"
    NUV_QT_WIDGETS_INCLUDE_DIR="${NUV_QT_WIDGETS_INCLUDE_DIR}")
endfunction()

# nuv_add_test(NAME name SOURCES ... LIBS ...): one Qt Test executable, registered with CTest under
# the offscreen platform, a fixed locale and time zone and its own temporary data directory.
function(nuv_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  nuv_test_settings(${T_NAME} "${T_LIBS}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set(data ${CMAKE_BINARY_DIR}/test-data/${T_NAME})
  # Under the sanitizers everything runs several times slower: a test, and each of its functions
  # (Qt Test's own limit), get three times the time.
  set(timeout 300)
  if(NUVAPP_SANITIZE)
    set(timeout 900)
  endif()
  math(EXPR function_ms "${timeout} * 1000")
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${timeout}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TZ=UTC;NUVAPP_TEST_DATA_ROOT=${data};QT_LOGGING_RULES=*.debug=false;QTEST_FUNCTION_TIMEOUT=${function_ms}")
endfunction()

function(nuv_add_tests_in root)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/tst_*.cpp)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    nuv_test_library_for(${src} lib)
    nuv_add_test(NAME ${name} SOURCES ${src} LIBS ${lib})
    # cloudctl's tests run the built tool: building the test builds the tool.
    if(src MATCHES "/tests/tools/" AND TARGET cloudctl)
      add_dependencies(${name} cloudctl)
      # They start a process per case and move tens of megabytes through it: under a full
      # parallel load they need more than the common limit.
      set_tests_properties(${name} PROPERTIES TIMEOUT 900)
    endif()
    if(src MATCHES "/tests/app/")
      nuv_link_launch(${name})
      add_dependencies(${name} nuvapp)
    endif()
  endforeach()
endfunction()
