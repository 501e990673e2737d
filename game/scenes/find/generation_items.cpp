#include "game/scenes/find/generation_items.h"

#include <optional>
#include <string_view>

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

}  // namespace

void GenerationItems::DeclareFields(eng::FieldList<GenerationItems>& f) {
  f.Add("tmp", &GenerationItems::tmp)
      .Add("canvas", &GenerationItems::canvas)
      .Add("items", &GenerationItems::items)
      .Add("nameXML", &GenerationItems::nameXML);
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

  // Carried from one item to the next, as the exporter leaves out what did not change.
  std::string pictureFile;
  eng::Vec2 position{0, 0};
  int made = 0;
  for (const eng::XmlElement& item : doc.ElementsByTagName("item")) {
    for (const eng::XmlElement& child : item.Children()) {
      if (child.Name() == "image") {
        const std::optional<std::string> file = child.Attribute("path");
        if (!file) {
          eng::LogError("GenerationItems: {}: image without a path; reading stops after {} items", child.Location(),
                        made);
          return;
        }
        pictureFile = *file;
      } else if (child.Name() == "rect") {
        const std::optional<int> x = IntAttribute(child, "x"), y = IntAttribute(child, "y");
        if (!x || !y) {
          eng::LogError("GenerationItems: {}: rect needs integer x and y, got '{}' '{}'; reading stops after {} items",
                        child.Location(), child.AttributeOr("x", ""), child.AttributeOr("y", ""), made);
          return;
        }
        // The description measures y downwards from the top edge; ours grows upwards.
        position = {static_cast<float>(*x), static_cast<float>(-*y)};
      }
    }
    if (pictureFile.empty()) {
      eng::LogWarning("GenerationItems: {}: item before any picture was named; skipped", item.Location());
      continue;
    }

    eng::GameObject* object = eng::Instantiate(tmp, canvas.get());  // a missing template logs its lines
    if (!object) return;
    eng::RectTransform& rt = object->rect();
    rt.SetLocalScale({1, 1, 1});
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    // Anchored at the canvas's top-left corner, so the place is measured from that corner.
    rt.SetAnchoredPosition(position);

    const std::string name = RemoveAll(RemoveAll(pictureFile, ".png"), ".xml");
    object->SetName(name);
    if (eng::UiImage* image = object->GetComponent<eng::UiImage>()) {
      const std::string picture = "Images/" + nameXML + "/" + name;
      image->SetPicture(picture);
      image->SetNativeSize();
      eng::LogDebug("GenerationItems: item '{}' shows {}", name, picture);
    } else {
      eng::LogWarning("GenerationItems: template {} has no image; item '{}' shows no picture", tmp.path, name);
    }
    items.emplace_back(object);
    ++made;
  }
}

}  // namespace game
