/*
 * Turns one input event into calls on the engine, and reads and writes the seed comment that heads
 * a recording. StepLoop passes scripted and live events alike through applyScriptEvent, so both
 * reach the game by the same path. seedLine writes the form that recordedSeed looks for, so the
 * two have to change together.
 */
#include "platform/app/ScriptPlayback.h"

#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/ScreenCapture.h"
#include "platform/ui/UiSystem.h"

namespace rb {

void applyScriptEvent(Engine& eng, const ScriptEvent& e) {
    Input& in = eng.input();
    const bool down = e.phase == ScriptEvent::Phase::Down;
    switch (e.kind) {
        case ScriptEvent::Kind::Key: in.setKey(e.key, down); break;
        case ScriptEvent::Kind::Axis: in.setAxis(e.name, e.value); break;
        case ScriptEvent::Kind::Button: in.setButton(e.name, down); break;
        case ScriptEvent::Kind::Pointer:
            // The position goes in before the button, so that a press happens at its own place and
            // not at the last one; a plain move leaves the button as it was.
            in.setMousePosition(e.position);
            if (e.phase != ScriptEvent::Phase::Move) in.setMouseButton(0, down);
            break;
        case ScriptEvent::Kind::Touch: in.setTouch(e.finger, e.position, e.phase != ScriptEvent::Phase::Up); break;
        case ScriptEvent::Kind::Click:
            if (auto* ui = eng.system<UiSystem>(); !ui || !eng.scene() || !ui->clickByName(*eng.scene(), e.name))
                log(LogLevel::Warning, "Script: no button " + e.name + " to click, or it is covered");
            break;
        case ScriptEvent::Kind::Focus: eng.setWindowFocused(e.value != 0); break;
        // Just the last part of the name is used, so shots/a.png is captured as a.png.
        case ScriptEvent::Kind::Screenshot: captureScreenshot(std::filesystem::path(e.name).filename(), 1); break;
        case ScriptEvent::Kind::Quit: eng.requestQuit(); break;
    }
}

std::optional<std::uint32_t> recordedSeed(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string hash, word;
        long long seed = -1;
        // The wide type lets the range test work: 4294967295 passes, while 4294967296 and negative
        // numbers are refused and the search goes on to the next comment.
        if (words >> hash >> word >> seed && hash == "#" && word == "seed" && seed >= 0 && seed <= 0xFFFFFFFFll)
            return static_cast<std::uint32_t>(seed);
        if (line[0] != '#') break;  // only the comments at the head count
    }
    return std::nullopt;
}

std::string seedLine(std::uint32_t seed) { return "# seed " + std::to_string(seed); }

}  // namespace rb
