#pragma once
// Timed input: one event a line, the frame number first, then the event. Events of frame N are
// applied just before frame N runs (the first frame is 1). See docs/input-script.md.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace rb {

struct ScriptEvent {
    enum class Kind { Key, Axis, Button, Pointer, Touch, Click, Focus, Screenshot, Quit };
    enum class Phase { Down, Up, Move };
    long frame = 0;
    Kind kind = Kind::Quit;
    Phase phase = Phase::Down;
    Key key = Key::A;
    std::string name;   // axis, virtual button, object to click, screenshot file
    float value = 0;    // axis value; for focus, 1 when the window gained it and 0 when it lost it
    int finger = 0;
    Vec2 position{0, 0};
};

class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// Parses a whole script; throws ScriptError with the line number at the first malformed line.
std::vector<ScriptEvent> parseInputScript(const std::string& text);
// The line that parseInputScript reads back as `e` (used by --record).
std::string formatScriptEvent(const ScriptEvent& e);
// The window gaining (true) or losing its focus, as an event that waits for its step like input
// and is recorded with it.
ScriptEvent focusEvent(bool gained);

}  // namespace rb
