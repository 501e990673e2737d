# Files the game needs at run time that are not committed: they come from
# Debian packages or are generated, and land in build/<preset>/assets.
set(HA_NOTO_DIR /usr/share/fonts/truetype/noto)
add_custom_command(
  OUTPUT ${HA_GENERATED_ASSET_DIR}/Fonts/NotoSans-Regular.ttf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HA_GENERATED_ASSET_DIR}/Fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${HA_NOTO_DIR}/NotoSans-Regular.ttf ${HA_GENERATED_ASSET_DIR}/Fonts/NotoSans-Regular.ttf
  DEPENDS ${HA_NOTO_DIR}/NotoSans-Regular.ttf
  COMMENT "Copying the game font")
add_custom_target(ha_assets ALL DEPENDS ${HA_GENERATED_ASSET_DIR}/Fonts/NotoSans-Regular.ttf)
