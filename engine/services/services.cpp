#include "engine/services/services.h"

#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "engine/services/localisation.h"
#include "engine/services/prefs.h"
#include "engine/services/push.h"
#include "engine/services/remote_config.h"

namespace eng {
namespace {

// The pointer is borrowed: whoever installs an object must clear the slot before destroying it.
template <typename Interface, typename StandIn>
struct Slot {
  Interface* installed = nullptr;
  Interface& get() {
    if (installed) return *installed;
    // Built on the first call that finds nothing installed, then kept until exit.
    static StandIn standIn;
    return standIn;
  }
};

Slot<PreferenceStore, MemoryPreferenceStore> gPrefs;
Slot<Analytics, RecordingAnalytics> gAnalytics;
Slot<Device, NullDevice> gDevice;
Slot<RemoteConfig, NullRemoteConfig> gRemote;
Slot<Ads, NullAds> gAds;
Slot<PushNotifications, NullPushNotifications> gPush;
Slot<Localisation, NullLocalisation> gLocalisation;

}  // namespace

PreferenceStore& Services::prefs() { return gPrefs.get(); }
Analytics& Services::analytics() { return gAnalytics.get(); }
Device& Services::device() { return gDevice.get(); }
RemoteConfig& Services::remoteConfig() { return gRemote.get(); }
Ads& Services::ads() { return gAds.get(); }
PushNotifications& Services::push() { return gPush.get(); }
Localisation& Services::localisation() { return gLocalisation.get(); }

void Services::SetPrefs(PreferenceStore* s) { gPrefs.installed = s; }
void Services::SetAnalytics(Analytics* s) { gAnalytics.installed = s; }
void Services::SetDevice(Device* s) { gDevice.installed = s; }
void Services::SetRemoteConfig(RemoteConfig* s) { gRemote.installed = s; }
void Services::SetAds(Ads* s) { gAds.installed = s; }
void Services::SetPush(PushNotifications* s) { gPush.installed = s; }
void Services::SetLocalisation(Localisation* s) { gLocalisation.installed = s; }

void Services::Reset() {
  gPrefs.installed = nullptr;
  gAnalytics.installed = nullptr;
  gDevice.installed = nullptr;
  gRemote.installed = nullptr;
  gAds.installed = nullptr;
  gPush.installed = nullptr;
  gLocalisation.installed = nullptr;
}

}  // namespace eng
