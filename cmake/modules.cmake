# sd_module(NAME [OBJECT] DEPS ...): one library per folder of src/, its sources found by glob so
# that a new component file needs no edit here; its tests in tests/NAME/ become NAME_tests under
# CTest. OBJECT makes an object library, for a folder whose files register themselves at static
# initialisation (a static library would drop a file nothing refers to); a program that needs them
# links that library itself, since object files do not pass on through another library.
function(sd_module name)
  cmake_parse_arguments(M "OBJECT" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  if(srcs)
    if(M_OBJECT)
      add_library(sd_${name} OBJECT ${srcs})
    else()
      add_library(sd_${name} STATIC ${srcs})
    endif()
    target_include_directories(sd_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(sd_${name} PUBLIC ${M_DEPS})
  else()
    add_library(sd_${name} INTERFACE)
    target_include_directories(sd_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(sd_${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# sd_tests(NAME DEPS ...): tests/NAME/*.cpp as one GoogleTest binary.
function(sd_tests name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests ${srcs})
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)
endfunction()
