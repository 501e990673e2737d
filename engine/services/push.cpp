/*
 * Logs the id and ignores the handler, which is therefore never called.
 */
#include "engine/services/push.h"

#include "engine/base/log.h"

namespace eng {

void NullPushNotifications::Init(const std::string& appId, OpenedHandler) {
  LogDebug("push: would register app '{}'; no push backend", appId);
}

}  // namespace eng
