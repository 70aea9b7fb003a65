# Copies the shipped data into the game folder. The player's NAME.txt and the
# ledger are the player's own: an existing NAME.txt is never overwritten.
file(GLOB entries RELATIVE ${SRC} ${SRC}/*)
foreach(entry ${entries})
  if(entry STREQUAL "NAME.txt" AND EXISTS ${DST}/NAME.txt)
    continue()
  endif()
  file(COPY ${SRC}/${entry} DESTINATION ${DST})
endforeach()
