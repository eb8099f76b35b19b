# The game's links outside itself, the same for every host (desktop, web page, Android's
# requests name them too): what the share button sends, the store page the rate buttons open,
# and the privacy policy. Set them when configuring, e.g.
#   cmake --preset default -DHS_GAME_PAGE_URL=https://games.example.net/hidden-spots/
# The web build (tools/web/build.sh) takes the values of the native build beside it, through
# HS_HOST_LINKS_FROM, so they are set in one place.
set(HS_HOST_LINK_VARIABLES HS_SHARE_TEXT HS_GAME_PAGE_URL HS_STORE_PAGE_URL HS_PRIVACY_PAGE)

set(HS_SHARE_TEXT "Find the hidden objects and spot the differences, against the clock: play Hidden Spots."
    CACHE STRING "The text the share button sends, before the game's page")
# The reverse of the Android package name (org.hiddenspots.game).
set(HS_GAME_PAGE_URL "https://hiddenspots.org/" CACHE STRING "The game's own page, which the share button sends")
set(HS_STORE_PAGE_URL "" CACHE STRING "The store page the rate buttons open; empty: the game's own page")
set(HS_PRIVACY_PAGE "privacy.html"
    CACHE STRING "The privacy policy: an address, or a path beside the game's page (the site and the desktop build ship privacy.html)")

set(HS_HOST_LINKS_FROM "" CACHE PATH "A build folder whose host links this build takes")
if(HS_HOST_LINKS_FROM)
  if(NOT EXISTS "${HS_HOST_LINKS_FROM}/CMakeCache.txt")
    message(FATAL_ERROR "HS_HOST_LINKS_FROM: no CMakeCache.txt in ${HS_HOST_LINKS_FROM}")
  endif()
  load_cache("${HS_HOST_LINKS_FROM}" READ_WITH_PREFIX hs_from_ ${HS_HOST_LINK_VARIABLES})
  foreach(variable ${HS_HOST_LINK_VARIABLES})
    if(DEFINED hs_from_${variable})
      set(${variable} "${hs_from_${variable}}" CACHE STRING "" FORCE)
    endif()
  endforeach()
endif()

# The values go into a C++ raw string; its closing sequence cannot be part of one.
foreach(variable ${HS_HOST_LINK_VARIABLES})
  if("${${variable}}" MATCHES "\\)hs\"")
    message(FATAL_ERROR "${variable} must not contain the sequence )hs\"")
  endif()
endforeach()
if(NOT HS_GAME_PAGE_URL MATCHES "^https?://")
  message(FATAL_ERROR "HS_GAME_PAGE_URL must be an http or https address, got '${HS_GAME_PAGE_URL}'")
endif()

set(HS_HOST_LINKS_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/../platform/HostLinksValues.cpp.in)

# Writes the source that holds the values into OUT_DIR and names it in the variable `out`.
function(hs_host_links_source out_dir out)
  configure_file(${HS_HOST_LINKS_TEMPLATE} ${out_dir}/HostLinksValues.cpp @ONLY)
  set(${out} ${out_dir}/HostLinksValues.cpp PARENT_SCOPE)
endfunction()
