#include "game/scenes/find/generation_items.h"

#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/core/scene_file.h"
#include "engine/services/xml.h"
#include "engine/ui/image.h"

namespace game {
namespace {

// Every occurrence of `what` removed, in one pass.
std::string RemoveAll(const std::string& text, std::string_view what) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, what.size(), what) == 0) {
      i += what.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The integer attribute `name` of `e`, or nullopt when it is missing or not an integer.
std::optional<int> IntAttribute(const eng::XmlElement& e, std::string_view name) {
  const std::optional<std::string> text = e.Attribute(name);
  int value = 0;
  if (!text || !eng::ParseInt(*text, value)) return std::nullopt;
  return value;
}

// The number attribute `name` of `e`: nullopt when it is missing, an error
// text in `bad` when it is there but not a number.
std::optional<float> FloatAttribute(const eng::XmlElement& e, std::string_view name, std::string& bad) {
  const std::optional<std::string> text = e.Attribute(name);
  float value = 0;
  if (!text) return std::nullopt;
  if (!eng::ParseFloat(*text, value)) {
    bad = fmt::format("{} '{}' is not a number", name, *text);
    return std::nullopt;
  }
  return value;
}

// Where and how an item lies: one <rect>, carried whole to the next item
// that has none.
struct Placement {
  eng::Vec2 position{0, 0};  // top-left corner from the artwork's top-left, y up
  std::optional<float> width, height;  // layout units; missing: from the picture
  float scale = 1;
  float angle = 0;  // degrees clockwise, as drawing tools turn
};

// Reads a <rect>; "" or the fault.
std::string ReadPlacement(const eng::XmlElement& rect, Placement& out) {
  const std::optional<int> x = IntAttribute(rect, "x"), y = IntAttribute(rect, "y");
  if (!x || !y)
    return fmt::format("rect needs integer x and y, got '{}' '{}'", rect.AttributeOr("x", ""),
                       rect.AttributeOr("y", ""));
  Placement p;
  // The description measures y downwards from the top edge; ours grows upwards.
  p.position = {static_cast<float>(*x), static_cast<float>(-*y)};
  std::string bad;
  p.width = FloatAttribute(rect, "width", bad);
  p.height = FloatAttribute(rect, "height", bad);
  const std::optional<float> scale = FloatAttribute(rect, "scale", bad);
  const std::optional<float> angle = FloatAttribute(rect, "angle", bad);
  if (!bad.empty()) return bad;
  if ((p.width && *p.width <= 0) || (p.height && *p.height <= 0) || (scale && *scale <= 0))
    return "width, height and scale must be above 0";
  p.scale = scale.value_or(1);
  p.angle = angle.value_or(0);
  out = p;
  return "";
}

// The plays (1 to 3) named by a "lists" attribute ("1 3"); an error text in
// `bad` for anything else.
std::vector<int> ReadPlays(const std::string& text, std::string& bad) {
  std::vector<int> plays;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(" ,;", start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    int play = 0;
    if (!eng::ParseInt(word, play) || play < 1 || play > 3) {
      bad = fmt::format("lists names the plays 1, 2 and 3, not '{}'", word);
      return {};
    }
    plays.push_back(play);
  }
  return plays;
}

}  // namespace

void GenerationItems::DeclareFields(eng::FieldList<GenerationItems>& f) {
  f.Add("tmp", &GenerationItems::tmp)
      .Add("canvas", &GenerationItems::canvas)
      .Add("items", &GenerationItems::items)
      .Add("nameXML", &GenerationItems::nameXML)
      .Add("firstElements", &GenerationItems::firstElements)
      .Add("secondElements", &GenerationItems::secondElements)
      .Add("thirdElements", &GenerationItems::thirdElements)
      .Add("decoyTmp", &GenerationItems::decoyTmp)
      .Add("decoyCanvas", &GenerationItems::decoyCanvas)
      .Add("decoys", &GenerationItems::decoys);
}

void GenerationItems::DeclareOperations(eng::OperationList<GenerationItems>& op) {
  op.Add("GenItms", &GenerationItems::GenItms);
}

void GenerationItems::Awake() { PublishInstance(this); }

void GenerationItems::OnDestroy() { WithdrawInstance(this); }

void GenerationItems::GenItms() {
  if (!canvas) {
    eng::LogWarning("GenerationItems on '{}': no canvas to place the items of {} under; no items made",
                    gameObject()->Path(), nameXML);
    return;
  }
  const std::string path = DescriptionPath();
  const std::string source = path + ".xml";
  const std::optional<std::string> text = eng::ReadAssetText(path);
  if (!text) {
    eng::LogDebug("GenerationItems: no level description {}; no items made", source);
    return;
  }
  const eng::XmlDocument doc = eng::XmlDocument::Parse(*text, source);
  if (!doc.ok()) {
    eng::LogError("GenerationItems: cannot read {}; no items made", doc.error());
    return;
  }
  if (!MakeObjects(doc, Kind::Item)) return;
  const std::vector<eng::XmlElement> decoyElements = doc.ElementsByTagName("decoy");
  if (decoyElements.empty()) return;
  if (!decoyCanvas || !decoyTmp) {
    eng::LogError("GenerationItems on '{}': {} describes {} decoys but decoyTmp or decoyCanvas is not set; no decoys made",
                  gameObject()->Path(), source, decoyElements.size());
    return;
  }
  MakeObjects(doc, Kind::Decoy);
}

bool GenerationItems::MakeObjects(const eng::XmlDocument& doc, Kind kind) {
  const bool isItem = kind == Kind::Item;
  const char* what = isItem ? "items" : "decoys";
  std::vector<eng::Ref<eng::GameObject>>& made = isItem ? items : decoys;
  eng::GameObject* under = isItem ? canvas.get() : decoyCanvas.get();
  const eng::TemplateRef& from = isItem ? tmp : decoyTmp;
  // Carried from one element to the next of the same kind, as the exporter
  // leaves out what did not change.
  std::string pictureFile;
  Placement placement;
  int count = 0;
  for (const eng::XmlElement& element : doc.ElementsByTagName(isItem ? "item" : "decoy")) {
    for (const eng::XmlElement& child : element.Children()) {
      if (child.Name() == "image") {
        const std::optional<std::string> file = child.Attribute("path");
        if (!file) {
          eng::LogError("GenerationItems: {}: image without a path; reading stops after {} {}", child.Location(),
                        count, what);
          return false;
        }
        pictureFile = *file;
      } else if (child.Name() == "rect") {
        const std::string fault = ReadPlacement(child, placement);
        if (!fault.empty()) {
          eng::LogError("GenerationItems: {}: {}; reading stops after {} {}", child.Location(), fault, count, what);
          return false;
        }
      }
    }
    std::string badPlays;
    const std::optional<std::string> listsText = element.Attribute("lists");
    if (!isItem && listsText) badPlays = "a decoy is never asked for, so it has no lists";
    const std::vector<int> plays = ReadPlays(listsText.value_or(""), badPlays);
    if (!badPlays.empty()) {
      eng::LogError("GenerationItems: {}: {}; reading stops after {} {}", element.Location(), badPlays, count, what);
      return false;
    }
    const std::optional<std::string> givenName = element.Attribute("name");
    if (givenName && givenName->empty()) {
      eng::LogError("GenerationItems: {}: a name cannot be empty; reading stops after {} {}", element.Location(),
                    count, what);
      return false;
    }
    if (pictureFile.empty()) {
      eng::LogWarning("GenerationItems: {}: {} before any picture was named; skipped", element.Location(),
                      isItem ? "item" : "decoy");
      continue;
    }

    eng::GameObject* object = eng::Instantiate(from, under);  // a missing template logs its lines
    if (!object) return false;
    eng::RectTransform& rt = object->rect();
    rt.SetLocalScale({1, 1, 1});
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    // Anchored at the canvas's top-left corner, so the place is measured from that corner.
    rt.SetAnchoredPosition(placement.position);
    rt.SetLocalRotation(-placement.angle);

    const std::string pictureName = RemoveAll(RemoveAll(pictureFile, ".png"), ".xml");
    const std::string name = givenName.value_or(pictureName);
    object->SetName(name);
    if (eng::UiImage* image = object->GetComponent<eng::UiImage>()) {
      const std::string picture = "Images/" + nameXML + "/" + pictureName;
      image->SetPicture(picture);
      image->SetNativeSize();
      eng::LogDebug("GenerationItems: {} '{}' shows {}", isItem ? "item" : "decoy", name, picture);
    } else {
      eng::LogWarning("GenerationItems: template {} has no image; {} '{}' shows no picture", from.path,
                      isItem ? "item" : "decoy", name);
    }
    // The size: as given, the missing side by the picture's proportions.
    eng::Vec2 size = rt.sizeDelta();
    const float aspect = size.y > 0 ? size.x / size.y : 1;
    if (placement.width && placement.height) {
      size = {*placement.width, *placement.height};
    } else if (placement.width) {
      size = {*placement.width, *placement.width / aspect};
    } else if (placement.height) {
      size = {*placement.height * aspect, *placement.height};
    }
    rt.SetSizeDelta(size * placement.scale);

    made.emplace_back(object);
    for (int play : plays) {
      std::vector<eng::Ref<eng::GameObject>>& list =
          play == 1 ? firstElements : play == 2 ? secondElements : thirdElements;
      list.emplace_back(object);
    }
    ++count;
  }
  return true;
}

}  // namespace game
