# Every text of the code passed to port_text or port_text_with, against de.po:
# msgcmp fails for each that has no German entry.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/pc/*.cpp ${SOURCE_DIR}/desktop/*.cpp
     ${SOURCE_DIR}/hosts/*.cpp ${SOURCE_DIR}/print/*.cpp ${SOURCE_DIR}/settings/*.cpp ${SOURCE_DIR}/tools/*.cpp
     ${SOURCE_DIR}/tools/*.h)
execute_process(COMMAND ${XGETTEXT} --from-code=UTF-8 -k -kport_text -kport_text_with --omit-header -o ${POT} ${sources}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE extracted)
if(NOT extracted EQUAL 0)
  message(FATAL_ERROR "xgettext failed")
endif()
execute_process(COMMAND ${MSGCMP} ${PO} ${POT} RESULT_VARIABLE compared ERROR_VARIABLE said)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "texts without a German entry in po/de.po:\n${said}")
endif()
