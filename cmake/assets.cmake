# Files the game needs at run time that are not committed: they come from
# Debian packages or are generated, and land in build/<preset>/assets.
set(HA_NOTO_DIR /usr/share/fonts/truetype/noto)
# Noto Sans CJK (fonts-noto-cjk): the fallback for the Chinese and Japanese
# glyphs that Noto Sans lacks. Its first face (Japanese) covers both.
set(HA_NOTO_CJK_FILE /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc)
set(HA_FONT_DIR ${HA_GENERATED_ASSET_DIR}/Fonts)
add_custom_command(
  OUTPUT ${HA_FONT_DIR}/NotoSans-Regular.ttf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HA_FONT_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${HA_NOTO_DIR}/NotoSans-Regular.ttf ${HA_FONT_DIR}/NotoSans-Regular.ttf
  DEPENDS ${HA_NOTO_DIR}/NotoSans-Regular.ttf
  COMMENT "Copying the game font")
add_custom_command(
  OUTPUT ${HA_FONT_DIR}/NotoSansCJK-Regular.ttc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HA_FONT_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${HA_NOTO_CJK_FILE} ${HA_FONT_DIR}/NotoSansCJK-Regular.ttc
  DEPENDS ${HA_NOTO_CJK_FILE}
  COMMENT "Copying the CJK fallback font")
add_custom_target(ha_assets ALL DEPENDS ${HA_FONT_DIR}/NotoSans-Regular.ttf ${HA_FONT_DIR}/NotoSansCJK-Regular.ttc)
