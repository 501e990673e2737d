// Scroll views: content larger than its viewport that the player drags,
// flicks and wheels around.
//
// All distances are measured in the viewport's own units, so the view
// behaves the same when the canvas or the content is scaled (the scene's
// zoom): the content stays under the finger. On an axis where the content
// is no larger than the viewport it stays where it is.
//
// movementType:
//  - clamped: the content never leaves the viewport's edges;
//  - elastic: it may be pulled past an edge against a growing resistance
//    and springs back (in about `elasticity` seconds) when let go;
//  - unrestricted: no limits.
// The wheel never takes the content past an edge, elastic or not.
// After a drag the content glides on (inertia), its speed falling to
// decelerationRate of itself per second, in unscaled time so a paused game
// still scrolls. onValueChanged fires once per frame, in LateUpdate, when
// the normalized position changed.
//
// Scrollbars follow the view: they take its position when it is enabled
// and whenever it changes; setting a bar's value moves the view at once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/signal.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/scrollbar.h"

namespace eng {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
  HA_COMPONENT(ScrollRect)
 public:
  Ref<GameObject> content;
  Ref<GameObject> viewport;  // empty: this object
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  float elasticity = 0.1f;        // seconds to spring back (elastic)
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after one second
  float scrollSensitivity = 20;     // viewport units per wheel notch
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  Vec2 velocity;  // viewport units per second

  // Fires with normalizedPosition().
  Signal<Vec2> onValueChanged;

  static void DeclareFields(FieldList<ScrollRect>& f);

  // Where the view is within the content's movable range on each axis: 0
  // shows the left or bottom edge, 1 the right or top edge; 0 on an axis
  // where the content does not exceed the viewport. Setting works on both
  // axes whether or not the player may move them, and (unless
  // unrestricted) clamps to 0..1.
  Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vec2 position);
  float horizontalNormalizedPosition() const { return Normalized(0); }
  float verticalNormalizedPosition() const { return Normalized(1); }
  void SetHorizontalNormalizedPosition(float value) { SetNormalized(0, value); }
  void SetVerticalNormalizedPosition(float value) { SetNormalized(1, value); }
  // Ends any gliding.
  void StopMovement() { velocity = {}; }
  bool isDragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  const RectTransform& ViewRect() const;
  // The viewport's rectangle and the content's bounds, in viewport units.
  Rect ViewBounds() const;
  Rect ContentBounds() const;
  // Whether the player may move the content along axis 0 (x) or 1 (y).
  bool Movable(int axis) const;
  bool Exceeds(int axis) const;
  // What to add to a move by `delta` to keep the content at the edges.
  Vec2 EdgeOffset(Vec2 delta) const;
  bool CursorInView(const PointerEventData& data, Vec2& local) const;
  // Moves the content by a distance in viewport units.
  void MoveContent(Vec2 delta);
  float Normalized(int axis) const;
  void SetNormalized(int axis, float value);
  void ConnectScrollbars();
  void SyncScrollbars(Vec2 position);

  bool dragging_ = false;
  Vec2 dragStartCursor_;
  Vec2 dragStartContent_;  // content's lower-left corner in viewport units
  Vec2 dragMoved_;         // moved by dragging since the last LateUpdate
  Vec2 lastPosition_;
  bool hasLastPosition_ = false;
  Ref<Scrollbar> boundH_, boundV_;
  Connection hConnection_, vConnection_;
};

}  // namespace eng
