// Level authoring: builds a picture's hidden items from a level description.
//
// An artist lays out a level in a drawing tool and exports one description
// per level: "Art/Levels/<nameXML>.xml" in the assets tree (read through the
// scene file source, so tests can serve it from memory). Each <item> element
// names its picture (<image path="cup.png"/>) and its place (<rect x="120"
// y="40"/>, pixels from the artwork's top-left corner, y down). A value an
// item leaves out carries over from the item before it. GenItms makes one
// copy of `tmp` per item under `canvas`, anchored and pivoted at the
// canvas's top-left corner, so x 120 y 40 lands at (120, -40) from that
// corner; names it after the picture with ".png" and ".xml" removed; shows
// the picture "Images/<nameXML>/<name>" at its native size; and appends it
// to `items`. The running game never calls it: the scene is saved with the
// items made.
//
// Mended: a description that cannot be read (not well-formed, a rect
// without integer x and y, an image without a path) used to raise its error
// after closing the file and so stopped the authoring step; it now writes
// one error line naming the file and line and stops reading, keeping the
// items made before it. A missing description still does nothing (one
// debug line), and an item before any picture was named is skipped with
// one warning instead of making an item without a picture.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"

namespace game {

class GenerationItems : public eng::Component, public eng::SingleInstance<GenerationItems> {
  HA_COMPONENT(GenerationItems)
 public:
  // Scene fields "tmp", "canvas", "items", "nameXML"; GenItms is also an
  // operation, for an authoring button.
  static void DeclareFields(eng::FieldList<GenerationItems>& f);
  static void DeclareOperations(eng::OperationList<GenerationItems>& op);

  // The template of one item (an object with an image).
  eng::TemplateRef tmp;
  // The object the items are placed under.
  eng::Ref<eng::GameObject> canvas;
  // Receives the items made, in the description's order (appended to).
  std::vector<eng::Ref<eng::GameObject>> items;
  // The level's name: the description file and the picture folder.
  std::string nameXML;

  // Builds the items from the description (see above). Does nothing when
  // the description is missing.
  void GenItms();

  // The description's resource path, without extension.
  std::string DescriptionPath() const { return "Art/Levels/" + nameXML; }

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
