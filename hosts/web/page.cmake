# The page (the browser build): a static folder with index.html, the module
# (vemi.js, vemi.wasm) and the issue's files packed into vemi.data, which
# the module unpacks into its magazine directory before start.exe runs. The
# issue's files come from a desktop build, which makes them with tools/.
set(VEMI_WEB_ISSUE_DIR "${CMAKE_SOURCE_DIR}/build/magazine" CACHE PATH
    "The magazine directory of a desktop build, whose data files the page gets")
set(VEMI_PAGE_DIR ${CMAKE_BINARY_DIR}/page)

# Called for the image that starts with start.exe.
function(vemi_web_page target)
  if(NOT EXISTS ${VEMI_WEB_ISSUE_DIR}/vemi8txt.dat)
    message(FATAL_ERROR "The page needs the issue's files of a desktop build in ${VEMI_WEB_ISSUE_DIR}: "
                        "build preset default first, or set VEMI_WEB_ISSUE_DIR")
  endif()
  set(files ${CMAKE_BINARY_DIR}/page-files)
  file(REMOVE_RECURSE ${files})
  file(MAKE_DIRECTORY ${files})
  file(GLOB issue_files LIST_DIRECTORIES false CONFIGURE_DEPENDS ${VEMI_WEB_ISSUE_DIR}/*)
  foreach(path ${issue_files})
    get_filename_component(name ${path} NAME)
    if(name MATCHES "^(start\\.exe|vemintro\\.exe|vemi8\\.exe|vemi8\\.-1-|vemi8\\.-2-)$")
      # The module holds the program; its file is there because DOS starts
      # only a program whose file is there.
      file(WRITE ${files}/${name} "")
    elseif(NOT name STREQUAL "vemi8.cfg" AND NOT name MATCHES "^vemi-host-")
      file(COPY ${path} DESTINATION ${files})
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files}/${name})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME vemi SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VEMI_PAGE_DIR})
  target_link_options(${target} PRIVATE "SHELL:--preload-file ${files}@/magazine")
  configure_file(${CMAKE_SOURCE_DIR}/hosts/web/page/index.html ${VEMI_PAGE_DIR}/index.html COPYONLY)
  # The music: libopenmpt for the web, from the npm package that
  # scripts/test-web.sh installs (npm ci in hosts/web); without it the page runs
  # without music.
  set(music ${CMAKE_SOURCE_DIR}/hosts/web/node_modules/chiptune3)
  if(EXISTS ${music}/chiptune3.js)
    foreach(name chiptune3.js chiptune3.worklet.js libopenmpt.worklet.js LICENSE)
      configure_file(${music}/${name} ${VEMI_PAGE_DIR}/chiptune3/${name} COPYONLY)
    endforeach()
  else()
    message(WARNING "hosts/web/node_modules/chiptune3 is not installed (npm ci --prefix hosts/web): the page has no music")
  endif()
endfunction()
