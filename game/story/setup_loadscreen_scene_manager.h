// The story script loader: when a story screen starts it finds the story
// to tell, builds one story element per "object" of the story script under
// its own object (the story panel) and starts the story screen controller
// beside it.
//
// Where the story comes from: the launch scene tells the intro
// ("Images/Map/StartScript"); "LoadScreen" tells the story of the location
// LevelToLoad names, found through the map file's entry for it (its level
// file, whose "scene" and "pre_script" name the story script), or the final
// story ("Images/Map/FinalScript") when LevelToLoad is its own index.
//
// Scripts are written by hand, so every step expects faults: a missing map
// entry, level file, "pre_script" or story script, an object that makes no
// element, a script with none, each write one line naming the file (and the
// element and attribute where there is one), and the screen still starts,
// with what could be built, so that it moves on rather than hold the player.
// A file that does not parse writes "In: <path> error: <message>" and
// loading goes on with what was read.
//
// Layout: the script's "width" and "height" are its reference size; the
// panel takes that size, centred, and the story canvas scales it to the
// screen. Each element covers its script rectangle (x, y from the top-left
// corner, y downwards) through its anchors, so it stretches with the panel,
// and keeps an anchored position of (0, 0) for its keypoints to move from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"

namespace eng {
class XmlElement;
}

namespace game {

class LoadSceneAnimationController;

// Element kinds, the numbers the element builder takes.
enum class StoryElementKind : int { Image = 0, Text = 1, ImageWithText = 2, NameImage = 3, Animation = 4 };

// The kind an "object" makes by its attributes: "image" and "text" a
// picture with text, "image" a picture, "text" a text, "animation" alone a
// frame animation (whatever the kind, a picture whose last path part is
// "Name_Game_lcl" is a name picture); nullopt for an object with none.
std::optional<StoryElementKind> KindOf(const eng::XmlElement& object);

// A text colour as a script writes it: "#rrggbb", "#rrggbbaa" or a colour
// name ("red", "darkblue", ...); false for anything else.
bool ParseStoryColor(std::string_view text, eng::Color& out);

class SetupLoadscreenSceneManager : public eng::Component {
  HA_COMPONENT(SetupLoadscreenSceneManager)
 public:
  static constexpr const char* kMapFile = "Images/Map/gamemap";
  static constexpr const char* kStartScript = "Images/Map/StartScript";
  static constexpr const char* kFinalScript = "Images/Map/FinalScript";
  // The picture that is built from the name-picture template.
  static constexpr const char* kNamePicture = "Name_Game_lcl";

  // Scene fields: the templates of the element kinds.
  eng::TemplateRef imageTemplate;
  eng::TemplateRef textTemplate;
  eng::TemplateRef imageWithTextTemplate;
  eng::TemplateRef nameImageTemplate;

  static void DeclareFields(eng::FieldList<SetupLoadscreenSceneManager>& f);

  // The resource path of the story script for LevelToLoad `levelToLoad` in
  // the scene of build index `active` of `sceneCount`; "" (with one line
  // saying what was missing) when there is none.
  static std::string ChooseScriptPath(int levelToLoad, int active, int sceneCount);
  // Builds the story of the script `text` read from `path` under this
  // object and hands the elements to the controller; the number built.
  int LoadScript(std::string_view text, const std::string& path);
  // One story element from an "object" node of kind `kind`, under this
  // object; nullptr when its template cannot be made.
  eng::GameObject* CreateNewImageAndText(const eng::XmlElement& node, StoryElementKind kind);

  // The script path the last load read ("" for none); for the dump.
  const std::string& scriptPath() const { return scriptPath_; }

  void Describe(nlohmann::json& entry) const override;

 protected:
  void Start() override;

 private:
  // Starts the controller unless the launch scene's cross promotion shows.
  void StartStory(LoadSceneAnimationController* controller);
  const eng::TemplateRef& TemplateFor(StoryElementKind kind) const;

  // The script's reference size, script units; (0, 0) until a script sets it.
  eng::Vec2 scriptSize_{};
  std::string scriptPath_;
};

}  // namespace game
