# The page's check after each build: vemi.data holds only the files the
# programs of the page open (PACKED), and what the page fetches before its
# first picture (index.html, its icon, vemi.js, vemi.wasm, vemi.data) stays
# within LIMIT bytes, counted uncompressed.
#
#   cmake -DPAGE_DIR=DIR "-DPACKED=NAME ..." -DLIMIT=BYTES -P check_page.cmake
separate_arguments(allowed UNIX_COMMAND "${PACKED}")
file(READ ${PAGE_DIR}/vemi.js loader)
string(REGEX MATCHALL "\"filename\": *\"/magazine/[^\"]*\"" entries "${loader}")
if(NOT entries)
  message(FATAL_ERROR "${PAGE_DIR}/vemi.js lists no packed files of /magazine")
endif()
set(strangers)
foreach(entry ${entries})
  string(REGEX REPLACE ".*\"/magazine/([^\"]*)\"" "\\1" name "${entry}")
  list(FIND allowed "${name}" at)
  if(at LESS 0)
    list(APPEND strangers ${name})
  endif()
endforeach()
if(strangers)
  list(JOIN strangers ", " strangers)
  message(FATAL_ERROR "vemi.data holds files the page does not use: ${strangers}")
endif()
set(total 0)
foreach(name index.html favicon.png vemi.js vemi.wasm vemi.data)
  file(SIZE ${PAGE_DIR}/${name} size)
  math(EXPR total "${total} + ${size}")
endforeach()
if(total GREATER LIMIT)
  message(FATAL_ERROR "the page fetches ${total} bytes before its first picture, more than ${LIMIT}")
endif()
message(STATUS "the page fetches ${total} bytes before its first picture (at most ${LIMIT})")
