# The content build, run by the content target as `cmake -P`: the sources are checked (zrbc --check) and every
# image, font and sound is painted into STAGING (artgen) before anything of OUT is touched; only then are the game
# data written into OUT, its generated folders replaced by the painted ones and the whole listed in the manifest.
# A source that zrbc or artgen refuses so stops the build with OUT as the last good build left it.
# Variables: ZRBC, ARTGEN (the tools), CONTENT (the sources), OUT (usually bin/), STAGING (a scratch folder),
# FONT (optional: the TrueType face for fonts and labels).
foreach(name ZRBC ARTGEN CONTENT OUT STAGING)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "BuildContent.cmake needs -D${name}=...")
    endif()
endforeach()

# One step; the tool tells what it refuses, and the build ends there.
function(content_step)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "The content was not built; ${OUT} is as the last build left it.")
    endif()
endfunction()

set(font_args)
if(DEFINED FONT AND NOT FONT STREQUAL "")
    set(font_args --font ${FONT})
endif()
content_step(${ZRBC} --content ${CONTENT} --check)
file(REMOVE_RECURSE ${STAGING})
content_step(${ARTGEN} --content ${CONTENT} ${font_args} --out ${STAGING})
content_step(${ZRBC} --content ${CONTENT} --out ${OUT})
# The generated folders are made afresh, so an asset removed from the sources leaves no stale file.
file(REMOVE_RECURSE ${OUT}/assets/graphics ${OUT}/assets/sfx ${OUT}/assets/music)
file(COPY ${STAGING}/assets DESTINATION ${OUT})
file(REMOVE_RECURSE ${STAGING})
content_step(${ZRBC} --out ${OUT} --manifest)
