// A plain, honest screen for a location whose own content is not built
// yet.
//
// It names the location and offers the moves the finished scene will make,
// through the application controller, so the whole road from the map to
// each location and back can be walked in the window and by the headless
// runner.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/operations.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
}

namespace game {

enum class PlaceholderRole { Location };

class PlaceholderScreen : public eng::Component {
  HA_COMPONENT(PlaceholderScreen)
 public:
  PlaceholderRole role = PlaceholderRole::Location;
  eng::Ref<eng::Text> title;
  eng::Ref<eng::Text> status;

  static void DeclareFields(eng::FieldList<PlaceholderScreen>& f);
  static void DeclareOperations(eng::OperationList<PlaceholderScreen>& op);

  // The end-of-scene choices.
  void Replay();
  void Next();
  void Map();

 protected:
  void Start() override;

 private:
  void SetStatus(const std::string& text);
};

}  // namespace game
