#pragma once
// Finding the on-screen button that stands for a call: keys and pad buttons act through the
// buttons a player could press now, so whatever hides or disables a button refuses the key too.
#include <string>
#include <string_view>
#include <vector>

namespace rb {

class Button;
class Scene;

// The first button in hierarchy order bound to `method` that is interactive and not covered (a
// press on its centre reaches it), or null.
Button* shownButtonFor(Scene& scene, std::string_view method);
// Clicks the shown button of the first of `methods` that has one; false when none is shown.
bool clickFirstShown(Scene& scene, const std::vector<std::string>& methods);

}  // namespace rb
