# Builds one probe of the programs' boundary: OUTCOME "compiles" expects
# success, "fails" a compiler that stops at the include itself, because the
# header is refused (poison/) or not on the programs' include path;
# "refuses_call" a compiler that stops at the call in the probe's last line,
# whose name the prelude poisons.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(OUTCOME STREQUAL "compiles")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} should compile:\n${output}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled, but its include lies beyond the programs' boundary")
elseif(OUTCOME STREQUAL "refuses_call")
  if(NOT output MATCHES "${SOURCE}:${LINE}:[0-9]+: error: attempt to use (a )?poisoned")
    message(FATAL_ERROR "${TARGET} failed, but not at its call:\n${output}")
  endif()
  message(STATUS "${TARGET} refused as it should be")
elseif(NOT output MATCHES "is a platform header|No such file or directory|file not found")
  message(FATAL_ERROR "${TARGET} failed, but not at its include:\n${output}")
else()
  message(STATUS "${TARGET} refused as it should be")
endif()
