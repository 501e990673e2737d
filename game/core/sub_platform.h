// The store flavour a build is made for.
#pragma once

namespace game {

enum class AndroidSubPlatform { GooglePlay = 0, Amazon = 1, AmazonUnderground = 2, SamsungGalaxyApps = 3 };

}  // namespace game
