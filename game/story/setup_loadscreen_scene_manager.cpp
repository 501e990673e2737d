/*
 * Turns a hand-written XML script into the elements of a story screen. Start picks a script with
 * ChooseScriptPath and passes its text to LoadScript, which sizes the panel, builds an element
 * from each usable object node through CreateNewImageAndText and hands the results to the
 * controller before StartStory decides whether to run it now. scriptSize_ links the steps: it has
 * to be set before elements are built, because their positions become fractions of it. A faulty
 * object costs only itself, and a missing script still reaches StartStory.
 */
#include "game/story/setup_loadscreen_scene_manager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/services/xml.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/language_controller.h"
#include "game/story/animated_item_controller.h"
#include "game/story/keypoints.h"
#include "game/story/cross_promo_manager.h"
#include "game/story/load_scene_animation_controller.h"
#include "game/story/loadscreen_image_and_text_manager.h"

namespace game {

namespace {

constexpr int kDefaultFontSize = 24;

// Removes each occurrence, searching on from the cut: a.xml.xml becomes a. The part must not be
// empty, because an empty match would be found at the same place forever.
std::string WithoutAll(std::string text, std::string_view part) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
  return text;
}

// The last "/"-separated part of `path`.
std::string LastPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file-name part without directory and extension ("texts/intro_1.txt"
// -> "intro_1"); a leading dot is part of the name.
std::string FileStem(const std::string& path) {
  std::string name = LastPart(path);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::optional<std::string> LoadResourceText(const std::string& path) {
  eng::Resources* resources = eng::Resources::Current();
  // An empty path counts as a missing file, which lets Start pass on the empty result of
  // ChooseScriptPath unchecked.
  if (!resources || path.empty()) return std::nullopt;
  return resources->LoadText(path);
}

// Parses `text`; a fault writes the loader's one error line and what was
// read stays usable.
eng::XmlDocument ParseLogged(std::string_view text, const std::string& path) {
  eng::XmlDocument doc = eng::XmlDocument::Parse(text, path);
  if (!doc.ok()) eng::LogWarning("In: {} error: {}", path, doc.error());
  return doc;
}

eng::XmlElement First(const eng::XmlDocument& doc, std::string_view name) {
  std::vector<eng::XmlElement> all = doc.ElementsByTagName(name);
  return all.empty() ? eng::XmlElement() : all.front();
}

// The picture path an object shows: its "image" without extensions, else
// its frame animation's folder.
std::string PicturePath(const eng::XmlElement& node) {
  // An image path is used as written apart from its extensions, while an animation names a folder
  // under Images. An object with only text gives an empty path.
  if (std::optional<std::string> image = node.Attribute("image")) return WithoutPictureExtensions(*image);
  if (std::optional<std::string> animation = node.Attribute("animation")) return "Images/" + *animation;
  return {};
}

}  // namespace

bool ParseStoryColor(std::string_view text, eng::Color& out) {
  std::string value(text);
  if (!value.empty() && value[0] == '#') {
    // Only the hexadecimal forms; the engine's other colour syntax is not
    // what script writers use.
    if (value.size() != 7 && value.size() != 9) return false;
    // Checked as unsigned char because isxdigit is undefined for negative values. #12345g stops
    // here, before the engine's parser sees it.
    if (!std::all_of(value.begin() + 1, value.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
      return false;
    return eng::ParseColor(value, out);
  }
  std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
  // The array size has to match the rows: a larger number would leave null names for the
  // comparison below to read.
  static const std::array<std::pair<const char*, const char*>, 22> kNames{{
      {"black", "#000000"},   {"white", "#ffffff"},   {"red", "#ff0000"},     {"green", "#008000"},
      {"lime", "#00ff00"},    {"blue", "#0000ff"},    {"yellow", "#ffff00"},  {"cyan", "#00ffff"},
      {"aqua", "#00ffff"},    {"magenta", "#ff00ff"}, {"fuchsia", "#ff00ff"}, {"grey", "#808080"},
      {"gray", "#808080"},    {"silver", "#c0c0c0"},  {"maroon", "#800000"},  {"olive", "#808000"},
      {"navy", "#000080"},    {"purple", "#800080"},  {"teal", "#008080"},    {"orange", "#ffa500"},
      {"brown", "#a52a2a"},   {"darkblue", "#00008b"},
  }};
  for (const auto& [name, hex] : kNames)
    if (value == name) return eng::ParseColor(hex, out);
  return false;
}

// The pair is tested before its single parts, otherwise an object with both attributes would
// become a plain picture. An animation counts only without image and text.
std::optional<StoryElementKind> KindOf(const eng::XmlElement& object) {
  const bool image = object.HasAttribute("image");
  const bool text = object.HasAttribute("text");
  const bool animation = object.HasAttribute("animation");
  std::optional<StoryElementKind> kind;
  if (image && text)
    kind = StoryElementKind::ImageWithText;
  else if (image)
    kind = StoryElementKind::Image;
  else if (text)
    kind = StoryElementKind::Text;
  else if (animation)
    kind = StoryElementKind::Animation;
  // Runs last so that it overrides the kind found above, even an animation whose folder has this
  // name. An object with none of the three attributes still gets no kind.
  if (kind && LastPart(PicturePath(object)) == SetupLoadscreenSceneManager::kNamePicture)
    kind = StoryElementKind::NameImage;
  return kind;
}

void SetupLoadscreenSceneManager::DeclareFields(eng::FieldList<SetupLoadscreenSceneManager>& f) {
  f.Add("imageTemplate", &SetupLoadscreenSceneManager::imageTemplate)
      .Add("textTemplate", &SetupLoadscreenSceneManager::textTemplate)
      .Add("imageWithTextTemplate", &SetupLoadscreenSceneManager::imageWithTextTemplate)
      .Add("nameImageTemplate", &SetupLoadscreenSceneManager::nameImageTemplate);
}

void SetupLoadscreenSceneManager::Describe(nlohmann::json& entry) const { entry["storyScript"] = scriptPath_; }

std::string SetupLoadscreenSceneManager::ChooseScriptPath(int levelToLoad, int active, int sceneCount) {
  // With 10 scenes, outside the launch scene, index 8 goes on to the map (9 < 10) and index 9 gets
  // the final story. In scene 0 the start script is chosen whatever the index.
  if (!(levelToLoad + 1 < sceneCount && active != 0)) return active != 0 ? kFinalScript : kStartScript;

  // A location's story: map file -> level file -> story script.
  std::optional<std::string> mapText = LoadResourceText(kMapFile);
  if (!mapText) {
    eng::LogDebug("story: no map file \"{}\"; the story of build index {} cannot be found", kMapFile,
                    levelToLoad);
    return {};
  }
  eng::XmlDocument map = ParseLogged(*mapText, kMapFile);
  const std::vector<eng::XmlElement> locations = map.ElementsByTagName("location");
  // The first location belongs to build index 2, so 2 reads entry 0 and 5 reads entry 3. Indexes 0
  // and 1 come out negative and tell no story.
  const int place = levelToLoad - 2;
  if (place < 0 || place >= static_cast<int>(locations.size())) {
    eng::LogDebug("story: {} has no <location> for build index {} ({} locations); no story is told", kMapFile,
                    levelToLoad, locations.size());
    return {};
  }
  const eng::XmlElement& location = locations[static_cast<size_t>(place)];
  std::string levelPath;
  // A script value is a full path and wins; file is relative to Levels, so forest.xml gives
  // Levels/forest. An empty script attribute falls through to file.
  if (std::string script = location.AttributeOr("script", ""); !script.empty())
    levelPath = WithoutAll(script, ".xml");
  else if (std::optional<std::string> file = location.Attribute("file"))
    levelPath = "Levels/" + WithoutAll(*file, ".xml");
  if (levelPath.empty()) {
    eng::LogDebug("story: {}: <location> has neither \"script\" nor \"file\"; no story is told",
                    location.Location());
    return {};
  }
  eng::LogDebug("filepath to level script: {}", levelPath);

  std::optional<std::string> levelText = LoadResourceText(levelPath);
  if (!levelText) {
    eng::LogDebug("story: no level file \"{}\" (named by {}); no story is told", levelPath, location.Location());
    return {};
  }
  eng::XmlDocument level = ParseLogged(*levelText, levelPath);
  std::string name;
  // A name attribute on the scene wins even when it is empty: the name element is read only if
  // that attribute is absent.
  if (eng::XmlElement scene = First(level, "scene"); scene && scene.HasAttribute("name"))
    name = scene.AttributeOr("name", "");
  else if (eng::XmlElement nameElement = First(level, "name"))
    name = nameElement.InnerText();
  if (name.empty()) {
    eng::LogDebug("story: {}: no <scene> \"name\" nor <name>; no story is told", levelPath);
    return {};
  }
  eng::XmlElement preScript = First(level, "pre_script");
  std::optional<std::string> prePath = preScript ? preScript.Attribute("path") : std::nullopt;
  // A missing element, a missing path and an empty path end the same way; the log line tells the
  // first from the others.
  if (!prePath || prePath->empty()) {
    eng::LogDebug("story: {}: {}; no story is told", preScript ? preScript.Location() : levelPath,
                    preScript ? "<pre_script> has no \"path\"" : "no <pre_script>");
    return {};
  }
  // A scene named Forest with the path intro.xml gives Images/Forest/intro.
  std::string path = "Images/" + name + "/" + WithoutAll(*prePath, ".xml");
  eng::LogDebug("filepath to start script: {}", path);
  return path;
}

void SetupLoadscreenSceneManager::Start() {
  auto* controller = gameObject()->GetComponent<LoadSceneAnimationController>();
  if (!controller) {
    eng::LogError("SetupLoadscreenSceneManager on '{}': no LoadSceneAnimationController beside it; no story",
                  gameObject()->Path());
    return;
  }
  AppController* app = AppController::Instance();
  const eng::SceneManager& scenes = world()->scenes();
  // Without an application controller the index is 0; the launch scene ignores it, and elsewhere
  // it finds no location.
  const std::string path =
      ChooseScriptPath(app ? app->LevelToLoad() : 0, scenes.activeSceneIndex(), scenes.sceneCountInBuildSettings());
  std::optional<std::string> text = LoadResourceText(path);
  if (!text) {
    // ChooseScriptPath has already logged why a path is empty, so only a chosen path without a
    // file is reported here.
    if (!path.empty()) eng::LogDebug("story: no story script \"{}\"; the story screen moves on", path);
    // Started with nothing to play, the screen moves on once skippable.
    StartStory(controller);
    return;
  }
  eng::LogDebug("textAsset{} is OK", path);
  LoadScript(*text, path);
}

void SetupLoadscreenSceneManager::StartStory(LoadSceneAnimationController* controller) {
  // Both promotion checks apply only to scene index 0. The visible panel is tested first, so no
  // hold is requested while its button is there to start the story.
  if (world()->scenes().activeSceneIndex() == 0 && controller->crossPromoPanel &&
      controller->crossPromoPanel->activeInHierarchy())
    return;  // the panel's continue button starts the story
  if (world()->scenes().activeSceneIndex() == 0 && world()->FindObjectOfType<CrossPromoManager>()) {
    controller->HoldForPromotion();  // the promotion dialog starts it when it is done
    return;
  }
  controller->StartAllAnimations();
}

int SetupLoadscreenSceneManager::LoadScript(std::string_view text, const std::string& path) {
  scriptPath_ = path;
  eng::XmlDocument doc = ParseLogged(text, path);

  if (eng::XmlElement script = First(doc, "script")) {
    // A missing width or height reads as 0, and one 0 is enough to leave the panel's own size and
    // the scaler untouched.
    const float width = ReadFloatAttribute(script, "width").value_or(0);
    const float height = ReadFloatAttribute(script, "height").value_or(0);
    if (width < 0 || height < 0) {
      eng::LogDebug("story: {}: <script> size {} x {} is not a size; the panel keeps its own", script.Location(),
                    width, height);
    } else if (width != 0 && height != 0) {
      // Centred on the canvas: anchored at its middle by the top-left corner.
      rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      rect().SetPivot({0, 1});
      rect().SetSizeDelta({width, height});
      // With the pivot at the top-left corner, a 1000 x 600 panel puts that corner at (-500, 300)
      // from the canvas middle, which centres it.
      rect().SetAnchoredPosition({-width * 0.5f, height * 0.5f});
      eng::GameObject* parent = gameObject()->parent();
      if (auto* scaler = parent ? parent->GetComponent<eng::CanvasScaler>() : nullptr)
        scaler->referenceResolution = {width, height};
      else
        eng::LogDebug("story: the panel '{}' has no canvas scaler on its parent; {} is not scaled to the screen",
                        gameObject()->Path(), path);
    }
  }
  // Read back from the panel rather than from the script, so a script without a size still lays
  // its elements out against the panel's own rectangle.
  scriptSize_ = rect().size();
  if (scriptSize_.x <= 0 || scriptSize_.y <= 0) {
    eng::LogDebug("story: {} gives no script size and the panel '{}' has none; the elements keep their sizes",
                    path, gameObject()->Path());
  }

  std::vector<eng::Ref<eng::GameObject>> built;
  const std::vector<eng::XmlElement> objects = doc.ElementsByTagName("object");
  for (const eng::XmlElement& node : objects) {
    std::optional<StoryElementKind> kind = KindOf(node);
    if (!kind) {
      // Most often a misspelt attribute: say so, or the element just goes missing.
      eng::LogDebug("story: {}: <object> has no \"image\", \"text\" or \"animation\"; it is left out",
                    node.Location());
      continue;
    }
    if (eng::GameObject* element = CreateNewImageAndText(node, *kind)) built.emplace_back(element);
  }
  if (built.empty())
    eng::LogDebug("story: {} makes no story element ({} <object>); the story screen moves on", path,
                    objects.size());

  auto* controller = gameObject()->GetComponent<LoadSceneAnimationController>();
  if (!controller) {
    eng::LogError("SetupLoadscreenSceneManager on '{}': no LoadSceneAnimationController beside it; the story of {} "
                  "stays still",
                  gameObject()->Path(), path);
    return static_cast<int>(built.size());
  }
  // Added behind whatever the controller already holds, and before StartStory, because a
  // controller started with no elements has nothing to play.
  controller->activeElements.insert(controller->activeElements.end(), built.begin(), built.end());
  StartStory(controller);
  return static_cast<int>(built.size());
}

// Pictures and animations share the image template, and so does any value outside the enum.
const eng::TemplateRef& SetupLoadscreenSceneManager::TemplateFor(StoryElementKind kind) const {
  switch (kind) {
    case StoryElementKind::Text:
      return textTemplate;
    case StoryElementKind::ImageWithText:
      return imageWithTextTemplate;
    case StoryElementKind::NameImage:
      return nameImageTemplate;
    case StoryElementKind::Image:
    case StoryElementKind::Animation:
      break;
  }
  return imageTemplate;
}

// The new object becomes a child of the panel. Values are read first, then the template is
// instantiated, its content filled, Initialize called and the rectangle laid out, in that order,
// since the layout may need the picture's native size.
eng::GameObject* SetupLoadscreenSceneManager::CreateNewImageAndText(const eng::XmlElement& node,
                                                                    StoryElementKind kind) {
  const float x = ReadFloatAttribute(node, "x").value_or(0);
  const float y = ReadFloatAttribute(node, "y").value_or(0);
  const float width = ReadFloatAttribute(node, "width").value_or(0);
  const float height = ReadFloatAttribute(node, "height").value_or(0);
  // Kept optional, unlike the other numbers: without it a picture keeps the template's colour,
  // while text is drawn with alpha 1.
  const std::optional<float> alpha = ReadFloatAttribute(node, "alpha");
  const float scale = ReadFloatAttribute(node, "scale").value_or(-1);
  const int fontSize = ReadIntAttribute(node, "fontsize").value_or(kDefaultFontSize);
  const int offsetLeft = ReadIntAttribute(node, "textoffsetleft").value_or(0);
  const int offsetBottom = ReadIntAttribute(node, "textoffsetbottom").value_or(0);
  const int offsetRight = ReadIntAttribute(node, "textoffsetright").value_or(0);
  const int offsetTop = ReadIntAttribute(node, "textoffsettop").value_or(0);
  const std::string picture = PicturePath(node);
  // The text attribute may be a file path; its stem is the key for the language lookup and, for a
  // plain text, the object's name.
  const std::string key = FileStem(node.AttributeOr("text", ""));

  // KindOf applies the same rule, but this method is public and may be given another kind.
  if (LastPart(picture) == kNamePicture) kind = StoryElementKind::NameImage;
  const eng::TemplateRef& templ = TemplateFor(kind);
  eng::GameObject* object = templ ? eng::Instantiate(templ, gameObject()) : nullptr;
  if (!object) {
    eng::LogDebug("story: {}: <object> cannot be built: no template \"{}\" for its kind {}; it is left out",
                    node.Location(), templ.path, static_cast<int>(kind));
    return nullptr;
  }
  object->rect().SetLocalRotation(0);
  auto* element = object->GetComponent<LoadscreenImageAndTextManager>();
  if (!element) {
    eng::LogDebug("story: {}: template \"{}\" has no LoadscreenImageAndTextManager; the <object> is left out",
                    node.Location(), templ.path);
    world()->DestroyImmediate(object);
    return nullptr;
  }
  // Script y runs downwards and the engine's upwards, so (100, 50) starts at (100, -50).
  element->startPosition = {x, -y, 0};
  KeypointList keypoints = ReadStoryKeypoints(node);
  element->keypointsList.insert(element->keypointsList.end(), keypoints.begin(), keypoints.end());

  const float textAlpha = alpha.value_or(1);
  eng::Color color = eng::Color::Black();
  // The value goes through FileStem, so colors/Red.txt is read as red; a # form has no dot or
  // slash and passes unchanged.
  if (std::optional<std::string> colorText = node.Attribute("textcolor");
      colorText && !ParseStoryColor(FileStem(*colorText), color)) {
    eng::LogDebug("{}: <object> attribute \"textcolor\" is \"{}\", no colour; the text is black", node.Location(),
                    *colorText);
    color = eng::Color::Black();
  }
  color = color.WithAlpha(textAlpha);

  auto* image = object->GetComponent<eng::UiImage>();
  auto showPicture = [&](const std::string& path) {
    if (!image) {
      eng::LogDebug("story: {}: template \"{}\" has no image; \"{}\" is not shown", node.Location(), templ.path,
                      path);
      return;
    }
    image->SetPicture(path);
    if (alpha) image->color = eng::Color::White().WithAlpha(*alpha);
    image->SetNativeSize();
  };
  auto setText = [&](eng::Text* text) {
    if (!text) {
      eng::LogDebug("story: {}: template \"{}\" has no text for \"{}\"", node.Location(), templ.path, key);
      return;
    }
    text->color = color;
    text->maxSize = fontSize;
    LanguageController* language = LanguageController::Instance();
    // Without a language controller the text is empty; the key itself is not shown.
    text->SetText(language ? language->GetString(key) : std::string());
  };

  switch (kind) {
    case StoryElementKind::ImageWithText: {
      object->SetName(LastPart(picture));
      showPicture(picture);
      eng::GameObject* textObject = element->textGO.get();
      if (textObject) {
        textObject->rect().SetOffsetMin({static_cast<float>(offsetLeft), static_cast<float>(offsetBottom)});
        // The upper corner's offsets are measured outwards from the parent's top right, so an
        // inset of 20 is written as -20.
        textObject->rect().SetOffsetMax({static_cast<float>(-offsetRight), static_cast<float>(-offsetTop)});
      }
      setText(textObject ? textObject->GetComponent<eng::Text>() : nullptr);
      element->isImageWithText = true;
      break;
    }
    case StoryElementKind::Text:
      object->SetName(key);
      setText(object->GetComponent<eng::Text>());
      element->isText = true;
      break;
    case StoryElementKind::Image:
    case StoryElementKind::NameImage:
      object->SetName(LastPart(picture));
      showPicture(picture);
      element->isImage = true;
      break;
    case StoryElementKind::Animation: {
      // The image template serves plain pictures too, so the frame player is added here.
      auto* frames = object->AddComponent<AnimatedItemController>();
      const std::string framesPath = FramesFilePath(picture);
      std::optional<std::string> framesText = LoadResourceText(framesPath);
      std::string first;
      if (framesText) {
        object->SetName(LastPart(picture));
        // The two lists run in parallel: entry i of each belongs to the same frame.
        for (const StoryFrame& frame : ReadFramesFile(*framesText, picture)) {
          frames->animationSpritesList.push_back(frame.picture);
          frames->frameDelayList.push_back(frame.delay);
        }
        frames->objectIndex = 0;
        if (!frames->animationSpritesList.empty()) first = frames->animationSpritesList.front();
      } else {
        eng::LogDebug("story: {}: no frames file \"{}\"; the animation shows no frames", node.Location(),
                        framesPath);
      }
      if (image) {
        if (!first.empty()) image->SetPicture(first);
        if (alpha) image->color = eng::Color::White().WithAlpha(*alpha);
        image->SetNativeSize();
      }
      element->isImage = true;
      break;
    }
  }

  // Called after the start position, keypoints and kind flags are set, and before the layout
  // below, which has the last word on the rectangle.
  element->Initialize();

  // Over its script rectangle, stretching with the panel.
  eng::RectTransform& r = object->rect();
  if (width < 0 || height < 0)
    eng::LogDebug("story: {}: <object> size {} x {} is not a size; it keeps its picture's", node.Location(), width,
                  height);
  else if (width != 0 && height != 0)
    r.SetSizeDelta({width, height});
  // Read before the anchors change, because the rectangle's size depends on them.
  const eng::Vec2 size = r.size();
  r.SetPivot({0.5f, 0.5f});
  const float panelWidth = scriptSize_.x, panelHeight = scriptSize_.y;
  if (panelWidth > 0 && panelHeight > 0) {
    // Anchors count from the bottom, hence the flip. On a 1000 x 500 panel, an object at (100, 50)
    // of size 200 x 100 gets x from 0.1 to 0.3 and y from 350 / 500 = 0.7 to 450 / 500 = 0.9.
    r.SetAnchors({x / panelWidth, (panelHeight - y - size.y) / panelHeight},
                 {(x + size.x) / panelWidth, (panelHeight - y) / panelHeight});
    // Zero offsets put the edges exactly on the anchors; the size set earlier would otherwise be
    // added to the stretched rectangle.
    r.SetOffsetMin({0, 0});
    r.SetOffsetMax({0, 0});
  } else {
    // No size to stretch with: the element keeps its size at its place
    // from the panel's top-left corner.
    r.SetAnchors({0, 1}, {0, 1});
    r.SetSizeDelta(size);
    // The pivot is the centre, so half the size is added: at (100, 50), a 200 x 100 element is
    // placed at (200, -100).
    r.SetAnchoredPosition({x + size.x * 0.5f, -y - size.y * 0.5f});
    element->startPosition = {x, -y, 0};
  }
  const float s = scale == -1 ? 1.0f : scale;
  // Scaling works about the centre pivot set above, so the element grows or shrinks in place.
  r.SetLocalScale({s, s, s});
  return object;
}

}  // namespace game
