#pragma once
// A hook that drives a live game from outside at the start of each drawn frame, before the
// window's events are read (the tests' keyboard and pad roads push SDL events or move a virtual
// pad there). Frames are numbered from 1.
#include <functional>

namespace rb {

class Engine;

using FrameDriver = std::function<void(Engine& engine, long frame)>;

}  // namespace rb
