# The tools a cross build runs on the build machine: the data-file generator and the icon tool,
# and for the Windows build the native programs that drive its game under Wine. One native tree
# of them, build-host/ beside the checkout, serves the Windows and the browser build alike: the
# first of them to build makes the tools, the other finds them made. Each cross build names the
# targets it needs; VEXMOOR_WINE_TESTS adds the Wine tests to the tree, and stays once set.
# Two cross builds may build at the same moment (the test command runs the browser's tests,
# which build it again, while the Windows build goes on beside them): each configures and
# builds the tree holding its lock (flock, from util-linux), so that one waits for the other.
include(ExternalProject)

set(VEXMOOR_HOST_DIR ${PROJECT_SOURCE_DIR}/build-host CACHE PATH
  "The native build of the tools the cross builds run on the build machine")
find_file(VEXMOOR_TITLE_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

# vexmoor_host_tools(TARGETS target... [ARGS cmake-argument...]): builds the targets named in
# the native tree, configured with the arguments given.
function(vexmoor_host_tools)
  cmake_parse_arguments(PARSE_ARGV 0 host "" "" "TARGETS;ARGS")
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
  if(jobs GREATER 8)
    set(jobs 8)
  endif()
  ExternalProject_Add(vexmoor_host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${VEXMOOR_HOST_DIR}
    CONFIGURE_COMMAND flock <BINARY_DIR>/lock ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR}
      -DVEXMOOR_HOST_TOOLS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo ${host_ARGS} <SOURCE_DIR>
    BUILD_COMMAND flock <BINARY_DIR>/lock
      ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${host_TARGETS} -j ${jobs}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${VEXMOOR_HOST_DIR}/bin/vexmoor-makedata ${VEXMOOR_HOST_DIR}/tools/vexmoor-makeicons
    USES_TERMINAL_BUILD ON)
endfunction()

# vexmoor_host_data(folder): the eight data files, made in the folder by the native generator
# (target vexmoor_data, built with everything).
function(vexmoor_host_data folder)
  list(TRANSFORM VEXMOOR_DATA_FILES PREPEND ${folder}/ OUTPUT_VARIABLE paths)
  add_custom_command(OUTPUT ${paths}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${VEXMOOR_HOST_DIR}/bin/vexmoor-makedata ${folder} ${VEXMOOR_TITLE_FONT}
    DEPENDS vexmoor_host_tools ${VEXMOOR_HOST_DIR}/bin/vexmoor-makedata ${VEXMOOR_TITLE_FONT}
    COMMENT "Making the game's pictures and sounds"
    VERBATIM)
  add_custom_target(vexmoor_data ALL DEPENDS ${paths})
endfunction()
