/*
 * Answers from a default fixed at compile time by NDEBUG, unless the process-wide override holds 0
 * or 1; resetting it to -1 restores the default.
 */
#include "engine/core/build_info.h"

namespace eng {
namespace {

#ifdef NDEBUG
constexpr bool kBuiltForDevelopment = false;
#else
constexpr bool kBuiltForDevelopment = true;
#endif

int gOverride = -1;  // -1: none, else 0 or 1

}  // namespace

bool IsDevelopmentBuild() { return gOverride < 0 ? kBuiltForDevelopment : gOverride == 1; }
void SetDevelopmentBuild(bool development) { gOverride = development ? 1 : 0; }
void ResetDevelopmentBuild() { gOverride = -1; }

}  // namespace eng
