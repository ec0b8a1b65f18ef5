# The game's data files, as the build names them: read from the one table of them that Main
# loads (shell/DataFiles.h), so that the generator's outputs, the install and the browser's data
# package can never list other files than the game opens. Sets VEXMOOR_DATA_FILES.
set(vexmoor_data_table ${CMAKE_CURRENT_LIST_DIR}/../shell/DataFiles.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vexmoor_data_table})
file(STRINGS ${vexmoor_data_table} vexmoor_data_rows REGEX "^ +[{][A-Za-z:]+, \"[a-z]+\\.[a-z0-9]+\",")
set(VEXMOOR_DATA_FILES "")
foreach(row IN LISTS vexmoor_data_rows)
  string(REGEX MATCH "\"([a-z]+\\.[a-z0-9]+)\"" file "${row}")
  list(APPEND VEXMOOR_DATA_FILES ${CMAKE_MATCH_1})
endforeach()
# Every line that names a file must have been read as a row, and no file may stand twice.
file(STRINGS ${vexmoor_data_table} vexmoor_data_names REGEX "\"[a-z]+\\.[a-z0-9]+\"")
list(LENGTH vexmoor_data_names vexmoor_data_lines)
list(LENGTH VEXMOOR_DATA_FILES vexmoor_data_count)
list(REMOVE_DUPLICATES VEXMOOR_DATA_FILES)
list(LENGTH VEXMOOR_DATA_FILES vexmoor_data_unique)
if(vexmoor_data_count EQUAL 0 OR NOT vexmoor_data_count EQUAL vexmoor_data_unique OR
   NOT vexmoor_data_count EQUAL vexmoor_data_lines)
  message(FATAL_ERROR "shell/DataFiles.h: ${vexmoor_data_lines} lines name files, "
    "${vexmoor_data_count} rows read as ${VEXMOOR_DATA_FILES}")
endif()
