// What kind of build is running.
//
// A development build (Debug: NDEBUG undefined) shows content faults loudly,
// for example a text key the tables do not know as a marker instead of the
// key, so that they are caught before release. Tests switch the answer to
// check both behaviours in one binary.
#pragma once

namespace eng {

// True in a development build, unless SetDevelopmentBuild overrode it.
bool IsDevelopmentBuild();
// Overrides the answer until ResetDevelopmentBuild (tests).
void SetDevelopmentBuild(bool development);
// Back to the build's own answer.
void ResetDevelopmentBuild();

}  // namespace eng
