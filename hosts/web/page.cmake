# The page (the browser build): a static folder with index.html, the module
# (vemi.js, vemi.wasm) and the issue's files packed into vemi.data, which
# the module unpacks into its magazine directory before start.exe runs. The
# issue's files come from a desktop build, which makes them with tools/, and
# that build's vemi-issue checks them and exports the issue as web pages
# beside the page (web/); its icon drawer gives the page the window's icon.
set(VEMI_WEB_ISSUE_DIR "${CMAKE_SOURCE_DIR}/build/magazine" CACHE PATH
    "The magazine directory of a desktop build, whose data files the page gets")
get_filename_component(vemi_web_desktop_build ${VEMI_WEB_ISSUE_DIR} DIRECTORY)
set(VEMI_WEB_ISSUE_TOOL "${vemi_web_desktop_build}/tools/vemi-issue" CACHE FILEPATH
    "The desktop build's vemi-issue, which checks and exports the page's issue")
set(VEMI_WEB_ICON_TOOL "${vemi_web_desktop_build}/desktop/vemi_make_icon" CACHE FILEPATH
    "The desktop build's icon drawer, which makes the page's icon")
# The data files do not carry the issue's name: the page's title and its
# loading screen take it from here.
set(VEMI_WEB_ISSUE_NAME "VEMi-MaGSYSTEM – Ausgabe 8" CACHE STRING "The issue's name, as the page shows it")
set(VEMI_PAGE_DIR ${CMAKE_BINARY_DIR}/page)

# What the programs of the page open: the issue's three files, the two music
# pieces, and a file for each program, empty (the module holds the programs;
# DOS starts only a program whose file is there). Nothing else is packed, and
# the build fails when something else is found in vemi.data (check_page.cmake).
set(VEMI_PAGE_PROGRAMS start.exe vemintro.exe vemi8.exe vemi8.-1- vemi8.-2-)
set(VEMI_PAGE_ISSUE_FILES vemi8txt.dat vemi8.-6- vemi8.-5-)
set(VEMI_PAGE_MUSIC_FILES vemi8.-3- vemi8.-4-)
# At most this many bytes are fetched before the first picture: the page,
# its icon, the module and vemi.data (the music player comes when music plays).
set(VEMI_PAGE_FIRST_PICTURE_BYTES 800000)

# Called for the image that starts with start.exe.
function(vemi_web_page target)
  foreach(tool ${VEMI_WEB_ISSUE_TOOL} ${VEMI_WEB_ICON_TOOL})
    if(NOT EXISTS ${tool})
      message(FATAL_ERROR "The page needs ${tool} of a desktop build: build preset default first, "
                          "or set VEMI_WEB_ISSUE_DIR, VEMI_WEB_ISSUE_TOOL and VEMI_WEB_ICON_TOOL")
    endif()
  endforeach()
  foreach(name ${VEMI_PAGE_ISSUE_FILES})
    if(NOT EXISTS ${VEMI_WEB_ISSUE_DIR}/${name})
      message(FATAL_ERROR "The page needs the issue's files of a desktop build in ${VEMI_WEB_ISSUE_DIR}: "
                          "${name} is missing (build preset default first, or set VEMI_WEB_ISSUE_DIR)")
    endif()
  endforeach()
  set(files ${CMAKE_BINARY_DIR}/page-files)
  file(REMOVE_RECURSE ${files})
  file(MAKE_DIRECTORY ${files})
  foreach(name ${VEMI_PAGE_PROGRAMS})
    file(WRITE ${files}/${name} "")
  endforeach()
  set(issue_paths)
  foreach(name ${VEMI_PAGE_ISSUE_FILES} ${VEMI_PAGE_MUSIC_FILES})
    if(EXISTS ${VEMI_WEB_ISSUE_DIR}/${name})
      list(APPEND issue_paths ${VEMI_WEB_ISSUE_DIR}/${name})
    endif()
  endforeach()

  # The issue is checked before it is packed: an issue that vemi-issue
  # rejects gets no page. The copies in page-files are what the module packs.
  set(checked ${CMAKE_BINARY_DIR}/page-issue-checked)
  set(copies)
  foreach(path ${issue_paths})
    get_filename_component(name ${path} NAME)
    list(APPEND copies ${files}/${name})
  endforeach()
  add_custom_command(
    OUTPUT ${checked} ${copies}
    COMMAND ${VEMI_WEB_ISSUE_TOOL} check ${VEMI_PAGE_ISSUE_FILES}
    COMMAND ${CMAKE_COMMAND} -E copy ${issue_paths} ${files}
    COMMAND ${CMAKE_COMMAND} -E touch ${checked}
    WORKING_DIRECTORY ${VEMI_WEB_ISSUE_DIR}
    DEPENDS ${issue_paths} ${VEMI_WEB_ISSUE_TOOL}
    COMMENT "Checking the page's issue"
    VERBATIM)
  # The issue as web pages beside the page, and the page's icon: the one the
  # window and the desktop show.
  set(export ${VEMI_PAGE_DIR}/web)
  add_custom_command(
    OUTPUT ${export}/index.html ${VEMI_PAGE_DIR}/favicon.png
    COMMAND ${VEMI_WEB_ISSUE_TOOL} export-html --name "${VEMI_WEB_ISSUE_NAME}" ${VEMI_WEB_ISSUE_DIR} ${export}
    COMMAND ${VEMI_WEB_ICON_TOOL} ${CMAKE_BINARY_DIR}/page-icon 32
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/page-icon/32x32/de.vemi.MagSystem.png
            ${VEMI_PAGE_DIR}/favicon.png
    DEPENDS ${checked} ${VEMI_WEB_ICON_TOOL}
    COMMENT "Exporting the page's issue as web pages, with the page's icon"
    VERBATIM)
  add_custom_target(${target}_issue DEPENDS ${checked} ${export}/index.html ${VEMI_PAGE_DIR}/favicon.png)
  add_dependencies(${target} ${target}_issue)
  foreach(copy ${copies})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${copy})
  endforeach()

  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME vemi SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VEMI_PAGE_DIR})
  target_link_options(${target} PRIVATE "SHELL:--preload-file ${files}@/magazine")
  # The music: libopenmpt for the web, from the npm package that
  # scripts/test-web.sh installs (npm ci in hosts/web); without it the page runs
  # without music.
  set(music ${CMAKE_SOURCE_DIR}/hosts/web/node_modules/chiptune3)
  if(EXISTS ${music}/chiptune3.js)
    foreach(name chiptune3.js chiptune3.worklet.js libopenmpt.worklet.js LICENSE)
      configure_file(${music}/${name} ${VEMI_PAGE_DIR}/chiptune3/${name} COPYONLY)
    endforeach()
    set(VEMI_PAGE_HAS_MUSIC ON)
  else()
    set(VEMI_PAGE_HAS_MUSIC OFF)
    message(WARNING "hosts/web/node_modules/chiptune3 is not installed (npm ci --prefix hosts/web): the page has no music")
  endif()
  string(REPLACE "&" "&amp;" VEMI_PAGE_TITLE "${VEMI_WEB_ISSUE_NAME}")
  string(REPLACE "<" "&lt;" VEMI_PAGE_TITLE "${VEMI_PAGE_TITLE}")
  string(REPLACE ">" "&gt;" VEMI_PAGE_TITLE "${VEMI_PAGE_TITLE}")
  string(REPLACE "\"" "&quot;" VEMI_PAGE_TITLE "${VEMI_PAGE_TITLE}")
  # The page as served leaves out its script's comment lines (whole lines
  # of "// ..."), which only a reader of the source needs: they count
  # towards what comes before the first picture.
  set(page_source ${CMAKE_SOURCE_DIR}/hosts/web/page/index.html)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page_source})
  file(READ ${page_source} page_text)
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" page_text "${page_text}")
  file(WRITE ${CMAKE_BINARY_DIR}/index.html.in "${page_text}")
  configure_file(${CMAKE_BINARY_DIR}/index.html.in ${VEMI_PAGE_DIR}/index.html @ONLY)
  list(JOIN VEMI_PAGE_PROGRAMS " " programs)
  list(JOIN VEMI_PAGE_ISSUE_FILES " " issue_names)
  list(JOIN VEMI_PAGE_MUSIC_FILES " " music_names)
  add_custom_target(${target}_page_check ALL
    COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${VEMI_PAGE_DIR} "-DPACKED=${programs} ${issue_names} ${music_names}"
            -DLIMIT=${VEMI_PAGE_FIRST_PICTURE_BYTES} -P ${CMAKE_SOURCE_DIR}/hosts/web/check_page.cmake
    COMMENT "Checking what the page packs and fetches before its first picture"
    VERBATIM)
  add_dependencies(${target}_page_check ${target})
endfunction()
