# Warnings for the project's own code only (src, tests, fuzz, bench, tools); with
# ORVELLA_WERROR every warning fails the build, as CI builds.
set(ORVELLA_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor)
if(ORVELLA_WERROR)
  list(APPEND ORVELLA_WARNINGS -Werror)
endif()

# orvella_folder(<target> <folder> [LIBS ...]): one object library per source folder,
# made of every .cpp in it. Game folders see only the project's own headers and the
# libraries named in LIBS.
function(orvella_folder target folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  if(NOT sources)
    # A folder with no code yet still gets its target, so that the list of objects
    # stays the same as code arrives.
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${ORVELLA_WARNINGS})
  if(ARG_LIBS)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# orvella_test(<name> <folder> LIBS ...): one GoogleTest program per test folder.
function(orvella_test name folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${ORVELLA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
