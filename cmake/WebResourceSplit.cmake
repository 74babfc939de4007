# Run by the native build (cmake -P): sorts the generated resources into the browser's packs, so
# that a page fetches only the picture set its screen uses.
#   <OUT>/common  sounds, layouts, sheets and the ball's frames: every screen needs them
#   <OUT>/1x      the pictures drawn at the design size
#   <OUT>/2x      the same pictures at 2 pixels a point
# A picture is in a set when the sharp set has it; the desktop's icons stay out.
#   -DRES=<the generator's folder> -DOUT=<the browser's resource folder>
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${OUT})
file(COPY ${RES}/audio ${RES}/ui DESTINATION ${OUT}/common)
foreach(folder image skin)
  file(MAKE_DIRECTORY ${OUT}/common/${folder} ${OUT}/1x/${folder} ${OUT}/2x/${folder})
  file(GLOB names RELATIVE ${RES}/${folder} ${RES}/${folder}/*)
  foreach(name IN LISTS names)
    if(name MATCHES "\\.png$" AND EXISTS ${RES}/2x/${folder}/${name})
      file(COPY ${RES}/${folder}/${name} DESTINATION ${OUT}/1x/${folder})
      file(COPY ${RES}/2x/${folder}/${name} DESTINATION ${OUT}/2x/${folder})
    else()
      file(COPY ${RES}/${folder}/${name} DESTINATION ${OUT}/common/${folder})
    endif()
  endforeach()
endforeach()
