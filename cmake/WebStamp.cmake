# Run after the browser build is linked (cmake -P): puts the page and its service worker into
# the output folder, both stamped with the build's version (a hash of every file the page
# uses), and gives the page the byte sizes of what it downloads, for its progress bar.
#   -DWEB_SOURCE=<web/ of the source tree> -DWEB_OUTPUT=<the folder to host>
cmake_minimum_required(VERSION 3.25)

file(GLOB hosted RELATIVE ${WEB_OUTPUT} ${WEB_OUTPUT}/*)
list(REMOVE_ITEM hosted index.html sw.js)
list(SORT hosted)
set(digests "")
foreach(name IN LISTS hosted)
  file(SHA256 ${WEB_OUTPUT}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
endforeach()
foreach(page index.html sw.js)
  file(SHA256 ${WEB_SOURCE}/${page} digest)
  string(APPEND digests "${page} ${digest}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)

# What the service worker keeps: the page under both of its addresses, and every file.
set(files "\"./\", \"index.html\"")
foreach(name IN LISTS hosted)
  string(APPEND files ", \"${name}\"")
endforeach()

set(sizes "")
foreach(name brevon.js brevon.wasm brevon.data)
  file(SIZE ${WEB_OUTPUT}/${name} size)
  string(APPEND sizes "\"${name}\": ${size}, ")
endforeach()
string(REGEX REPLACE ", $" "" sizes "${sizes}")

foreach(page index.html sw.js)
  file(READ ${WEB_SOURCE}/${page} text)
  string(REPLACE "@BREVON_VERSION@" "${version}" text "${text}")
  string(REPLACE "@BREVON_FILES@" "${files}" text "${text}")
  string(REPLACE "@BREVON_SIZES@" "${sizes}" text "${text}")
  file(WRITE ${WEB_OUTPUT}/${page}.new "${text}")
  file(RENAME ${WEB_OUTPUT}/${page}.new ${WEB_OUTPUT}/${page})
endforeach()
message(STATUS "browser build version ${version}")
