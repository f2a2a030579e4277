# Third-party libraries, all from Debian packages. Header-only ones serve the
# win32 build from the same headers; GoogleTest is built from its sources there.
find_package(Threads REQUIRED)

if(WIN32)
  if(NOT TARGET gtest)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
  endif()
  add_library(fenwarp_gtest INTERFACE)
  target_link_libraries(fenwarp_gtest INTERFACE gtest gmock)
  add_library(fenwarp_gtest_main INTERFACE)
  target_link_libraries(fenwarp_gtest_main INTERFACE gtest_main gmock)
else()
  find_package(GTest REQUIRED)
  add_library(fenwarp_gtest INTERFACE)
  target_link_libraries(fenwarp_gtest INTERFACE GTest::gtest GTest::gmock)
  add_library(fenwarp_gtest_main INTERFACE)
  target_link_libraries(fenwarp_gtest_main INTERFACE GTest::gtest_main GTest::gmock)
endif()

# nlohmann-json and CLI11 are header-only; point both builds at the system headers.
if(EXISTS /usr/include/nlohmann/json.hpp)
  # Copy-free: an include root that exposes only nlohmann/ to the cross build.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/_thirdparty/include)
  foreach(dir nlohmann CLI)
    if(EXISTS /usr/include/${dir} AND NOT EXISTS ${CMAKE_BINARY_DIR}/_thirdparty/include/${dir})
      file(CREATE_LINK /usr/include/${dir} ${CMAKE_BINARY_DIR}/_thirdparty/include/${dir} SYMBOLIC)
    endif()
  endforeach()
endif()
add_library(fenwarp_thirdparty_headers INTERFACE)
target_include_directories(fenwarp_thirdparty_headers SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/_thirdparty/include)
