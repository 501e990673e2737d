// The platform services the game reaches from anywhere: the preference
// store, analytics, the device, remote values, ads, push and localisation.
//
// The application installs the real ones at start; until something is
// installed (in tests, for example) each accessor answers with a harmless
// stand-in: an in-memory store, a recording analytics sink, a null device,
// and the logging null services. Installing does not transfer ownership.
#pragma once

namespace eng {

class PreferenceStore;
class Analytics;
class Device;
class RemoteConfig;
class Ads;
class PushNotifications;
class Localisation;

class Services {
 public:
  static PreferenceStore& prefs();
  static Analytics& analytics();
  static Device& device();
  static RemoteConfig& remoteConfig();
  static Ads& ads();
  static PushNotifications& push();
  static Localisation& localisation();

  // nullptr puts the stand-in back.
  static void SetPrefs(PreferenceStore* s);
  static void SetAnalytics(Analytics* s);
  static void SetDevice(Device* s);
  static void SetRemoteConfig(RemoteConfig* s);
  static void SetAds(Ads* s);
  static void SetPush(PushNotifications* s);
  static void SetLocalisation(Localisation* s);
  // Puts every stand-in back (tests, shutdown).
  static void Reset();
};

}  // namespace eng
