// Scene objects written back as scene XML (docs/scene-format.md), for tools
// that build part of a scene in code and save it: the level authoring step
// makes hidden items from a template and stores them in the scene file.
//
// Each object becomes an <object> with its name, tag, active flag and
// rectangle, then its components with every field whose value differs from
// a freshly made component of its kind, then its children in order.
// References are written as ReferencePath()s from the scene root, so an
// object written under the same parent path reads back with references to
// the same objects, even among siblings that share a name. Components of
// kinds the registry does not know cannot be written: each is skipped with
// one warning naming the object.
#pragma once

#include <string>
#include <vector>

namespace eng {

class GameObject;

// The object and its subtree as XML elements, each line indented by
// `indent` spaces more than its parent's; ends with a newline.
std::string WriteObjectXml(const GameObject& object, int indent = 0);
// A whole scene file holding these roots in order.
std::string WriteSceneXml(const std::vector<const GameObject*>& roots);

}  // namespace eng
