# Lays out the page next to the built program in DIST: the page, its script, the manifest and
# the icons from SOURCE, and the service worker with the list of every file it must cache and a
# cache name made from their contents (so a new build replaces the old cache).
# The page's loading bar counts the program's and the data file's bytes against their sizes.
file(SIZE "${DIST}/lanerush.wasm" LR_WASM_BYTES)
file(SIZE "${DIST}/lanerush.data" LR_DATA_BYTES)
configure_file("${SOURCE}/page.js" "${DIST}/page.js" @ONLY)
foreach(f index.html manifest.webmanifest icon-192.png icon-512.png icon-maskable-512.png
          screenshot-run.jpg screenshot-garage.jpg)
  file(COPY_FILE "${SOURCE}/${f}" "${DIST}/${f}" ONLY_IF_DIFFERENT)
endforeach()

file(GLOB files RELATIVE "${DIST}" "${DIST}/*")
list(REMOVE_ITEM files sw.js)
# The store's screenshots are for the install dialog only: no page needs them offline. The
# compressed copies are the server's business (below).
list(FILTER files EXCLUDE REGEX "^screenshot-|\\.(gz|br)$")
list(SORT files)
set(quoted "\"./\"")
set(hashes "")
foreach(f ${files})
  if(IS_DIRECTORY "${DIST}/${f}")
    continue()
  endif()
  string(APPEND quoted ", \"${f}\"")
  file(SHA256 "${DIST}/${f}" h)
  string(APPEND hashes "${f}:${h}\n")
endforeach()
string(SHA256 build_hash "${hashes}")
string(SUBSTRING "${build_hash}" 0 16 LR_BUILD_HASH)
set(LR_FILES "${quoted}")
configure_file("${SOURCE}/sw.js" "${DIST}/sw.js" @ONLY)

# Compressed copies beside the big text-like files, made once here so that a server only has to
# pick one (scripts/play --web does; README says what another host must do).
find_program(LR_GZIP gzip)
find_program(LR_BROTLI brotli)
foreach(f ${files} sw.js)
  if(NOT f MATCHES "\\.(wasm|data|js|html|webmanifest)$")
    continue()
  endif()
  if(LR_GZIP)
    execute_process(COMMAND ${LR_GZIP} -9 -n -k -f "${DIST}/${f}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip ${f} failed")
    endif()
  endif()
  if(LR_BROTLI)
    execute_process(COMMAND ${LR_BROTLI} -q 11 -k -f "${DIST}/${f}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "brotli ${f} failed")
    endif()
  endif()
endforeach()
if(NOT LR_GZIP OR NOT LR_BROTLI)
  message(WARNING "gzip or brotli is missing (scripts/setup --web): the web build ships fewer compressed copies")
endif()
