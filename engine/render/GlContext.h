#pragma once
// Whether a GL context made by Display is current on this thread, and a number that changes with every
// new context, so GPU objects made under an earlier context are known to be gone and get re-created.
// Nothing in the engine calls GL unless Current() is true.
namespace eng::gl {

bool Current();
unsigned Generation();
// True for an OpenGL ES context, false for the desktop core-profile fallback.
bool IsEs();

// Used by Display only.
void SetCurrent(bool on, bool es = true);

}  // namespace eng::gl
