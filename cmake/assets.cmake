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

# The item pictures: tools/art/make_items.py copies the emoji of every row of
# assets/picture-lists/items.csv from the npm package @twemoji/svg (pinned by
# tools/art/package-lock.json, installed into the build tree with npm ci)
# and derives its silhouette and glow pictures.
find_program(HA_NPM npm REQUIRED)
set(HA_ART_NPM_DIR ${CMAKE_BINARY_DIR}/art-npm)
set(HA_EMOJI_SVG_DIR ${HA_ART_NPM_DIR}/node_modules/@twemoji/svg)
set(HA_ART_NPM_STAMP ${HA_ART_NPM_DIR}/installed.stamp)
add_custom_command(
  OUTPUT ${HA_ART_NPM_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HA_ART_NPM_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tools/art/package.json
          ${CMAKE_SOURCE_DIR}/tools/art/package-lock.json ${HA_ART_NPM_DIR}
  COMMAND ${HA_NPM} ci --prefix ${HA_ART_NPM_DIR} --no-audit --no-fund --loglevel=error
  COMMAND ${CMAKE_COMMAND} -E touch ${HA_ART_NPM_STAMP}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/art/package.json ${CMAKE_SOURCE_DIR}/tools/art/package-lock.json
  COMMENT "Installing the item pictures' npm package")
set(HA_ITEM_SCRIPT ${CMAKE_SOURCE_DIR}/tools/art/make_items.py)
# One picture list per folder: the shared items, the user-interface pictures
# made from emoji (the score stars), the map's (its regions and buttons), and one list per location whose scene
# is built from a level description (its items, like-item variants, decoys
# and foreground shapes, in Images/<location>/ where the scene's item
# pictures and silhouettes are looked up).
set(HA_ITEM_LISTS
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/items.csv Images/Items
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/ui.csv Images/UI
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/gallery.csv Images/Gallery
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/map.csv Images/Map
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/levels/northAmerica.csv Images/northAmerica
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/levels/china.csv Images/china
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/levels/japan.csv Images/japan
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/levels/arctic.csv Images/arctic
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/levels/africa.csv Images/africa
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/levels/siberia.csv Images/siberia
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/levels/europeEast.csv Images/europeEast
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/levels/australia.csv Images/australia
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/levels/europeWest.csv Images/europeWest
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/levels/redSea.csv Images/redSea
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/levels/southAmerica.csv Images/southAmerica
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/levels/newZeland.csv Images/newZeland
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/levels/india.csv Images/india
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/repository.csv Images/Repository
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/games.csv Images/Games
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/stories/common.csv Images/Stories/common
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/stories/clock.csv Images/Stories/Clock
  ${CMAKE_SOURCE_DIR}/assets/picture-lists/stories/moon.csv Images/Stories/Moon)
set(HA_ITEM_FILES)
set(HA_ITEM_LISTS_LEFT ${HA_ITEM_LISTS})
while(HA_ITEM_LISTS_LEFT)
  list(POP_FRONT HA_ITEM_LISTS_LEFT HA_LIST HA_LIST_DIR)
  set(HA_LIST_OUT ${HA_GENERATED_ASSET_DIR}/${HA_LIST_DIR})
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${HA_ITEM_SCRIPT} --list --items ${HA_LIST} --out ${HA_LIST_OUT}
    OUTPUT_VARIABLE HA_LIST_FILES OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE HA_ITEM_LIST_RESULT)
  if(NOT HA_ITEM_LIST_RESULT EQUAL 0)
    message(FATAL_ERROR "tools/art/make_items.py --list failed for ${HA_LIST} (${HA_ITEM_LIST_RESULT})")
  endif()
  string(REPLACE "\n" ";" HA_LIST_FILES "${HA_LIST_FILES}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HA_LIST})
  # A recipe's add=NAME draws overlays/NAME.svg beside the list over the emoji.
  get_filename_component(HA_LIST_SOURCE_DIR ${HA_LIST} DIRECTORY)
  file(GLOB HA_LIST_OVERLAYS CONFIGURE_DEPENDS ${HA_LIST_SOURCE_DIR}/overlays/*.svg)
  add_custom_command(
    OUTPUT ${HA_LIST_FILES}
    COMMAND ${Python3_EXECUTABLE} ${HA_ITEM_SCRIPT} --items ${HA_LIST} --source ${HA_EMOJI_SVG_DIR}
            --out ${HA_LIST_OUT}
    DEPENDS ${HA_ITEM_SCRIPT} ${HA_LIST} ${HA_ART_NPM_STAMP} ${HA_LIST_OVERLAYS}
    COMMENT "Making the pictures of ${HA_LIST_DIR}")
  list(APPEND HA_ITEM_FILES ${HA_LIST_FILES})
endwhile()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HA_ITEM_SCRIPT})

# The location backgrounds, painted by a small C++ tool that writes PNG with
# the engine's SavePng (a pixel painter in Python would take many seconds per
# picture at this size). One picture per location; the tool knows their
# palettes, and the test checks it covers every location of the map.
add_executable(ha_paint_background tools/art/paint_background.cpp)
target_link_libraries(ha_paint_background PRIVATE ha_engine ha_warnings Threads::Threads)
set(HA_BACKGROUND_DIR ${HA_GENERATED_ASSET_DIR}/Images/Backgrounds)
set(HA_BACKGROUNDS northAmerica southAmerica arctic europeWest europeEast redSea africa india australia
  newZeland japan china siberia)
list(TRANSFORM HA_BACKGROUNDS PREPEND ${HA_BACKGROUND_DIR}/ OUTPUT_VARIABLE HA_BACKGROUND_FILES)
list(TRANSFORM HA_BACKGROUND_FILES APPEND .png)
# The panoramas' landscapes are painted seamless: a panorama lays copies of
# its picture side by side.
set(HA_SEAMLESS_BACKGROUNDS northAmerica australia)
set(HA_FLAT_BACKGROUNDS ${HA_BACKGROUNDS})
list(REMOVE_ITEM HA_FLAT_BACKGROUNDS ${HA_SEAMLESS_BACKGROUNDS})
add_custom_command(
  OUTPUT ${HA_BACKGROUND_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HA_BACKGROUND_DIR}
  COMMAND ha_paint_background --out ${HA_BACKGROUND_DIR} ${HA_FLAT_BACKGROUNDS}
  COMMAND ha_paint_background --out ${HA_BACKGROUND_DIR} --seamless ${HA_SEAMLESS_BACKGROUNDS}
  DEPENDS ha_paint_background
  COMMENT "Painting the location backgrounds")
# The story screens' backgrounds: every location again at the story
# screen's own size (1280x720; a picture twice as large would only cost
# load time on a screen that does not scroll), Grandfather's house by the
# sea and the Red Sea under water.
set(HA_STORY_BACKGROUND_DIR ${HA_GENERATED_ASSET_DIR}/Images/Stories/Backgrounds)
set(HA_STORY_BACKGROUNDS ${HA_BACKGROUNDS} home underwater)
list(TRANSFORM HA_STORY_BACKGROUNDS PREPEND ${HA_STORY_BACKGROUND_DIR}/ OUTPUT_VARIABLE HA_STORY_BACKGROUND_FILES)
list(TRANSFORM HA_STORY_BACKGROUND_FILES APPEND .png)
add_custom_command(
  OUTPUT ${HA_STORY_BACKGROUND_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HA_STORY_BACKGROUND_DIR}
  COMMAND ha_paint_background --out ${HA_STORY_BACKGROUND_DIR} --width 1280 --height 720 ${HA_STORY_BACKGROUNDS}
  DEPENDS ha_paint_background
  COMMENT "Painting the story backgrounds")

# The map's round pictures of each location, cut from its landscape.
set(HA_REGION_DIR ${HA_GENERATED_ASSET_DIR}/Images/Map/Regions)
list(TRANSFORM HA_BACKGROUNDS PREPEND ${HA_REGION_DIR}/ OUTPUT_VARIABLE HA_REGION_FILES)
list(TRANSFORM HA_REGION_FILES APPEND .png)
add_custom_command(
  OUTPUT ${HA_REGION_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HA_REGION_DIR}
  COMMAND ha_paint_background --out ${HA_REGION_DIR} --round 208 ${HA_BACKGROUNDS}
  DEPENDS ha_paint_background
  COMMENT "Painting the map's round location pictures")
add_custom_target(ha_art ALL DEPENDS ${HA_ITEM_FILES} ${HA_BACKGROUND_FILES} ${HA_STORY_BACKGROUND_FILES}
  ${HA_REGION_FILES})
add_dependencies(ha_assets ha_art)

# Scenes built from a level description by the authoring tool: it loads the
# scene's skeleton (assets/Art/Scenes/<scene>.xml, kept out of assets/scenes
# so the resource cache finds the finished scene in the build tree), makes
# the hidden items of assets/Art/Levels/<scene>.xml from the item template
# and writes build/<preset>/assets/scenes/<scene>.xml. Any warning or error
# line while doing so fails the build. It checks the pictures and sounds a
# scene asks for, so it runs after they are made.
add_executable(ha_author_scene tools/scenes/author_scene.cpp tools/scenes/author_puzzle.cpp
  tools/scenes/author_difference.cpp tools/scenes/author_pairs.cpp tools/scenes/author_repository.cpp
  tools/scenes/author_place.cpp tools/scenes/author_panorama.cpp)
target_link_libraries(ha_author_scene PRIVATE ha_game ha_warnings)
set(HA_AUTHORED_SCENES northAmerica arctic africa japan china siberia europeEast)
list(APPEND HA_AUTHORED_SCENES australia)
list(APPEND HA_AUTHORED_SCENES europeWest)
list(APPEND HA_AUTHORED_SCENES redSea)
list(APPEND HA_AUTHORED_SCENES southAmerica)
list(APPEND HA_AUTHORED_SCENES newZeland)
list(APPEND HA_AUTHORED_SCENES india)
set(HA_AUTHORED_SCENE_FILES)
file(GLOB HA_TEMPLATE_FILES CONFIGURE_DEPENDS ${HA_ASSET_DIR}/templates/*.xml)
foreach(HA_SCENE ${HA_AUTHORED_SCENES})
  set(HA_SCENE_OUT ${HA_GENERATED_ASSET_DIR}/scenes/${HA_SCENE}.xml)
  add_custom_command(
    OUTPUT ${HA_SCENE_OUT}
    COMMAND ha_author_scene --assets ${HA_ASSET_DIR} --generated ${HA_GENERATED_ASSET_DIR} --scene ${HA_SCENE}
            --out ${HA_SCENE_OUT}
    DEPENDS ha_author_scene ${HA_ASSET_DIR}/Art/Scenes/${HA_SCENE}.xml ${HA_ASSET_DIR}/Art/Levels/${HA_SCENE}.xml
            ${HA_TEMPLATE_FILES} ${HA_ITEM_FILES} ${HA_BACKGROUND_FILES} ${HA_SOUND_FILES}
    COMMENT "Authoring the scene ${HA_SCENE}")
  list(APPEND HA_AUTHORED_SCENE_FILES ${HA_SCENE_OUT})
endforeach()
add_custom_target(ha_scenes ALL DEPENDS ${HA_AUTHORED_SCENE_FILES})
add_dependencies(ha_assets ha_scenes)
