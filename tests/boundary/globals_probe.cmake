# Builds one probe library and lets the one-process build's list maker read
# it: OUTCOME "listed" expects a table that holds the probe's globals,
# "refused" a refusal that names the probe's object as not plain bytes.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TARGET} should compile:\n${output}")
endif()
file(REMOVE ${TABLE})
execute_process(COMMAND ${PYTHON} ${LISTER} ${TABLE} ${NM} ${READOBJ} ${ARCHIVE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(OUTCOME STREQUAL "listed")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the globals of ${TARGET} should be listed:\n${output}")
  endif()
  file(READ ${TABLE} table)
  if(NOT table MATCHES "probe_record" OR NOT table MATCHES "probe_buffer")
    message(FATAL_ERROR "the table of ${TARGET} lacks its globals:\n${table}")
  endif()
  message(STATUS "${TARGET}: globals listed")
elseif(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} holds a global that is not plain bytes, and the list maker took it")
elseif(NOT output MATCHES "not plain bytes.*globals_[a-z]+\\.cpp\\.o")
  message(FATAL_ERROR "the list maker refused ${TARGET}, but not for its global:\n${output}")
else()
  message(STATUS "${TARGET} refused as it should be")
endif()
