// Push notifications: the game registers once at start and is told when the
// player opens the game from a notification (to jump to the level it named).
#pragma once

#include <functional>
#include <map>
#include <string>

namespace eng {

// A notification the player tapped.
struct PushNotification {
  std::string title;
  std::string body;
  // Extra key/value data sent with it, e.g. {"level": "harbour"}.
  std::map<std::string, std::string> data;
};

class PushNotifications {
 public:
  using OpenedHandler = std::function<void(const PushNotification& notification)>;

  virtual ~PushNotifications() = default;

  // Registers with the push backend under `appId`; `onOpened` runs on the main thread for each tap.
  virtual void Init(const std::string& appId, OpenedHandler onOpened) = 0;
};

// No push backend: Init logs and no notification is ever opened.
class NullPushNotifications final : public PushNotifications {
 public:
  void Init(const std::string& appId, OpenedHandler onOpened) override;
};

}  // namespace eng
