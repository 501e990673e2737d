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

# The music loops and sound cues, synthesised by tools/make_sounds.py with
# sox (Debian package sox): one loop per location of the map file, the
# menu's, the final story's, and the short cues. The script names its files
# itself, so adding a location to the map adds its loop.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(HA_SOX sox)
if(NOT HA_SOX)
  message(FATAL_ERROR "sox is missing; the game's sounds are made with it. Run scripts/deps.sh "
                      "(or: apt-get install sox)")
endif()
set(HA_SOUND_SCRIPT ${CMAKE_SOURCE_DIR}/tools/make_sounds.py)
set(HA_MAP_FILE ${HA_ASSET_DIR}/Images/Map/gamemap.xml)
set(HA_SOUND_DIR ${HA_GENERATED_ASSET_DIR}/Sounds)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${HA_SOUND_SCRIPT} --list --out ${HA_SOUND_DIR} --map ${HA_MAP_FILE}
  OUTPUT_VARIABLE HA_SOUND_FILES OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE HA_SOUND_LIST_RESULT)
if(NOT HA_SOUND_LIST_RESULT EQUAL 0)
  message(FATAL_ERROR "tools/make_sounds.py --list failed (${HA_SOUND_LIST_RESULT})")
endif()
string(REPLACE "\n" ";" HA_SOUND_FILES "${HA_SOUND_FILES}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HA_SOUND_SCRIPT} ${HA_MAP_FILE})
add_custom_command(
  OUTPUT ${HA_SOUND_FILES}
  COMMAND ${Python3_EXECUTABLE} ${HA_SOUND_SCRIPT} --out ${HA_SOUND_DIR} --map ${HA_MAP_FILE} --sox ${HA_SOX}
  DEPENDS ${HA_SOUND_SCRIPT} ${HA_MAP_FILE}
  COMMENT "Synthesising the music and sound cues")

add_custom_target(ha_assets ALL DEPENDS ${HA_FONT_DIR}/NotoSans-Regular.ttf ${HA_FONT_DIR}/NotoSansCJK-Regular.ttc
  ${HA_SOUND_FILES})
