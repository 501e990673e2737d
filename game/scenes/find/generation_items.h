// Level authoring: builds a picture's hidden items from a level description.
//
// An artist lays out a level in a drawing tool and exports one description
// per level: "Art/Levels/<nameXML>.xml" in the assets tree (read through the
// scene file source, so tests can serve it from memory). Each <item> element
// names its picture (<image path="cup.png"/>) and its place (<rect x="120"
// y="40"/>, pixels from the artwork's top-left corner, y down). A value an
// item leaves out carries over from the item before it: the picture, and
// the whole rect (an item without a <rect> lies where the one before it
// did, at the same size and angle). GenItms makes one copy of `tmp` per item
// under `canvas`, anchored and pivoted at the canvas's top-left corner, so
// x 120 y 40 lands at (120, -40) from that corner; names it after the
// picture with ".png" and ".xml" removed; shows the picture
// "Images/<nameXML>/<name>" at its native size; and appends it to `items`.
// The running game never calls it: the scene is saved with the items made.
//
// Optional parts, for scenes laid out by hand as well as by the exporter
// (all of them may be left out, and old descriptions read as before):
// - <rect width="90" height="60"/> sets the item's size in layout units
//   (one pixel of the artwork each); with only one of them the other
//   follows the picture's proportions. scale="1.5" multiplies the size
//   (native or given). angle="20" turns the item by that many degrees
//   clockwise, as drawing tools count, about its top-left corner. The size
//   is the rectangle's own (not a transform scale), so the tap catcher's
//   rectangles match what is drawn.
// - <item name="feather"> gives the object a name other than its picture's:
//   like items share the object name (one task "feather x 3") while their
//   pictures differ (feather, feather_2, feather_3), because the progress
//   store counts the distinct picture names found.
// - <item lists="1 3"> puts the item on the fixed lists of those plays
//   (firstElements, secondElements, thirdElements), in description order.
// - <decoy> elements, read like <item> (image, rect, name; never lists),
//   are the picture's clutter: objects that are never asked for and never
//   vanish, so that once the items not chosen for a play have vanished the
//   targets still hide among many others. Each is a copy of `decoyTmp`
//   under `decoyCanvas`, appended to `decoys`; decoys carry their values
//   from decoy to decoy, never from an item.
// A malformed optional value (not a number, a size or scale of 0 or less, a
// play other than 1 to 3, an empty name) is a fault like a bad x: one error line, and
// reading stops.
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
#include "engine/services/xml.h"

namespace game {

class GenerationItems : public eng::Component, public eng::SingleInstance<GenerationItems> {
  HA_COMPONENT(GenerationItems)
 public:
  // Scene fields "tmp", "canvas", "items", "nameXML", "firstElements",
  // "secondElements", "thirdElements", "decoyTmp", "decoyCanvas",
  // "decoys"; GenItms is also an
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
  // Receive the items marked for the first, second and third play
  // (<item lists="...">), appended to like `items`.
  std::vector<eng::Ref<eng::GameObject>> firstElements, secondElements, thirdElements;

  // The template of one decoy (an image that lets taps through), the object
  // the decoys go under, and the list that receives them. Needed only when
  // the description holds decoys.
  eng::TemplateRef decoyTmp;
  eng::Ref<eng::GameObject> decoyCanvas;
  std::vector<eng::Ref<eng::GameObject>> decoys;

  // Builds the items, then the decoys, from the description (see above).
  // Does nothing when the description is missing.
  void GenItms();

  // The description's resource path, without extension.
  std::string DescriptionPath() const { return "Art/Levels/" + nameXML; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  enum class Kind { Item, Decoy };
  // Makes the objects of one kind's elements; false when a fault stopped reading.
  bool MakeObjects(const eng::XmlDocument& doc, Kind kind);
};

}  // namespace game
