# Writes files.sha256 into the installed magazine directory: one
# "DIGEST  NAME" line for each of VEMI_MANIFEST_FILES, as sha256sum writes it.
set(lines "")
foreach(name ${VEMI_MANIFEST_FILES})
  set(path "${VEMI_MANIFEST_DIR}/${name}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} was not installed")
  endif()
  file(SHA256 "${path}" digest)
  string(APPEND lines "${digest}  ${name}\n")
endforeach()
file(WRITE "${VEMI_MANIFEST_DIR}/files.sha256" "${lines}")
message(STATUS "Installing: ${VEMI_MANIFEST_DIR}/files.sha256")
