#pragma once
// Loads of every animation clip, model and sound the assets folder holds, each a job that may run
// on any thread. Whoever starts many engines at once (the balance report's workers) runs them side
// by side first, so the engines find the shared caches full instead of filling them one file after
// another.
#include <functional>
#include <vector>

namespace rb {

std::vector<std::function<void()>> assetLoads();

}  // namespace rb
