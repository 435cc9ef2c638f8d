# The game's fonts are Debian's DejaVu faces (fonts-dejavu-core), copied into the
# assembled game folder at build time and never committed.
set(KRELVANE_FONT_SOURCE_DIR "/usr/share/fonts/truetype/dejavu")
set(KRELVANE_FONT_FILES DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf)
set(KRELVANE_FONT_DIR "${KRELVANE_GAME_DIR}/Data/fonts")

set(KRELVANE_FONT_OUTPUTS "")
foreach(font IN LISTS KRELVANE_FONT_FILES)
    if(NOT EXISTS "${KRELVANE_FONT_SOURCE_DIR}/${font}")
        message(FATAL_ERROR "${KRELVANE_FONT_SOURCE_DIR}/${font} is missing: install fonts-dejavu-core")
    endif()
    add_custom_command(
        OUTPUT "${KRELVANE_FONT_DIR}/${font}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${KRELVANE_FONT_DIR}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${KRELVANE_FONT_SOURCE_DIR}/${font}" "${KRELVANE_FONT_DIR}/${font}"
        DEPENDS "${KRELVANE_FONT_SOURCE_DIR}/${font}"
        COMMENT "Copying the font ${font} into the game folder")
    list(APPEND KRELVANE_FONT_OUTPUTS "${KRELVANE_FONT_DIR}/${font}")
endforeach()
add_custom_target(krelvane_fonts DEPENDS ${KRELVANE_FONT_OUTPUTS})
add_dependencies(krelvane_game_folder krelvane_fonts)
