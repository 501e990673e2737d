// The game gallery's builder: a frame after the scene starts it shows one
// entry per game that "promo_galleryGameID" lists, in the listed order (see
// gallery_games.h for how the value is read).
//
// On a carousel's scroll view (a CoverFlowScroll on the same object) each
// entry joins the carousel's buttons and goes behind its siblings; the
// title names the game in front. Elsewhere each entry's own text shows the
// game's name (three quarters of its size on a tablet) and the entry goes
// after its siblings, so a plain list keeps the listed order.
//
// Whatever the value holds, the panel draws: what was wrong is one debug
// line, and an entry the panel does not have is passed over.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"

namespace game {

class SetupGalleryManager : public eng::Component {
  HA_COMPONENT(SetupGalleryManager)
 public:
  // Scene field: one entry per known game, in the order of the entry
  // table, initially inactive.
  std::vector<eng::Ref<eng::GameObject>> galleryGames;

  // A name's size on a tablet, as a share of the authored size.
  static constexpr float kTabletFontShare = 0.75f;

  static void DeclareFields(eng::FieldList<SetupGalleryManager>& f);
  void Describe(nlohmann::json& entry) const override;

  // Whether the entries were shown.
  bool filled() const { return filled_; }

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  eng::Routine FillAfterAFrame();
  void Fill();

  bool started_ = false;
  bool filled_ = false;
  int shown_ = 0;
  eng::RoutineHandle fill_;
};

}  // namespace game
