/*
 * Answers each lookup without reading its key or keeping any state, so a language switch changes
 * no later result.
 */
#include "engine/services/localisation.h"

#include "engine/base/log.h"

namespace eng {

void NullLocalisation::SetLanguage(std::string_view code) {
  LogDebug("localisation: would switch to '{}'; no tables loaded", code);
}

bool NullLocalisation::HasKey(std::string_view) const { return false; }
// An unknown key gives empty text, not the key itself.
std::string NullLocalisation::GetText(std::string_view) const { return {}; }
std::string NullLocalisation::GetPicturePath(std::string_view) const { return {}; }

}  // namespace eng
