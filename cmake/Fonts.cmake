# The game's fonts are Debian's DejaVu faces (fonts-dejavu-core), written into the
# assembled game folder at build time and never committed. Our own tool keeps in
# each face's character map only the codes a text can name (text is bytes): the
# font loader renders every character of the map, and the full DejaVu map holds
# some 5,900, which would cost seconds at start-up and textures of 4096 pixels.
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
        COMMAND krelvane_fontmap_tool "${KRELVANE_FONT_SOURCE_DIR}/${font}" "${KRELVANE_FONT_DIR}/${font}"
        DEPENDS "${KRELVANE_FONT_SOURCE_DIR}/${font}" krelvane_fontmap_tool
        COMMENT "Writing the font ${font} into the game folder")
    list(APPEND KRELVANE_FONT_OUTPUTS "${KRELVANE_FONT_DIR}/${font}")
endforeach()
add_custom_target(krelvane_fonts DEPENDS ${KRELVANE_FONT_OUTPUTS})
add_dependencies(krelvane_game_folder krelvane_fonts)
