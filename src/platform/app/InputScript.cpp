/*
 * Converts between the text form of timed input and ScriptEvent values, in both directions.
 * Parsing strips comments, splits each line into words, and lets parseLine check the word count
 * and the fields before the event joins the list; a malformed line ends the parse with a
 * ScriptError that carries its number. Formatting writes the same word order back, so a change to
 * one event form must be made on both sides.
 */
#include "platform/app/InputScript.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/core/Format.h"

namespace rb {
namespace {

// Splits on any run of whitespace, with no quoting, so a name in a script is always a single word.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole string must be consumed: "12x" stops at the x and fails, as do an empty string and a
// value too large for T.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// Floats by strtof: std::from_chars for floats is missing from the browser build's library. The
// game never changes the C locale, so "." is the decimal point.
bool parseFloat(const std::string& s, float& out) {
    // Plain decimal forms only, as from_chars reads them (no sign "+", hexadecimal or "inf").
    if (s.empty() || s.front() == '+' || s.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
    // Where strtof stops shows whether all of the text was a number: "1e" stops after the 1 and is
    // refused.
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

// The finite check catches what the character filter lets through: "1e999" is well formed but
// overflows to infinity.
float number(const std::string& s, int line, const char* what) {
    float v = 0;
    if (!parseFloat(s, v) || !std::isfinite(v)) throw ScriptError(line, std::string("bad ") + what + " '" + s + "'");
    return v;
}

// Only pointers and touches pass allowMove; for keys and buttons "move" is an error, and the
// message lists just the words accepted.
ScriptEvent::Phase phaseOf(const std::string& w, int line, bool allowMove) {
    if (w == "down") return ScriptEvent::Phase::Down;
    if (w == "up") return ScriptEvent::Phase::Up;
    if (allowMove && w == "move") return ScriptEvent::Phase::Move;
    throw ScriptError(line, "expected down" + std::string(allowMove ? ", up or move" : " or up") + ", got '" + w + "'");
}

// The count includes the frame number and the event word, so "5 key down A" has 4. Extra words
// fail as well as missing ones, and passing this check is what makes the later w[...] reads valid.
void expectCount(const std::vector<std::string>& w, std::size_t n, int line, const char* form) {
    if (w.size() != n) throw ScriptError(line, std::string("expected: FRAME ") + form);
}

// Needs at least one word, which parseInputScript ensures by skipping blank lines. Fields that the
// event kind does not use keep their defaults.
ScriptEvent parseLine(const std::vector<std::string>& w, int line) {
    ScriptEvent e;
    if (!parseNumber(w[0], e.frame) || e.frame < 1) throw ScriptError(line, "bad frame number '" + w[0] + "'");
    if (w.size() < 2) throw ScriptError(line, "missing event after the frame number");
    const std::string& kind = w[1];
    if (kind == "key") {
        expectCount(w, 4, line, "key down|up KEY");
        e.kind = ScriptEvent::Kind::Key;
        e.phase = phaseOf(w[2], line, false);
        auto k = keyFromName(w[3]);
        if (!k) throw ScriptError(line, "unknown key '" + w[3] + "'");
        e.key = *k;
    } else if (kind == "axis") {
        expectCount(w, 4, line, "axis NAME VALUE");
        e.kind = ScriptEvent::Kind::Axis;
        e.name = w[2];
        e.value = number(w[3], line, "axis value");
        if (e.value < -1 || e.value > 1) throw ScriptError(line, "axis value must lie in -1..1");
    } else if (kind == "button") {
        expectCount(w, 4, line, "button down|up NAME");
        e.kind = ScriptEvent::Kind::Button;
        e.phase = phaseOf(w[2], line, false);
        e.name = w[3];
    } else if (kind == "pointer") {
        expectCount(w, 5, line, "pointer down|up|move X Y");
        e.kind = ScriptEvent::Kind::Pointer;
        e.phase = phaseOf(w[2], line, true);
        e.position = {number(w[3], line, "x"), number(w[4], line, "y")};
    } else if (kind == "touch") {
        expectCount(w, 6, line, "touch down|up|move FINGER X Y");
        e.kind = ScriptEvent::Kind::Touch;
        e.phase = phaseOf(w[2], line, true);
        if (!parseNumber(w[3], e.finger) || e.finger < 0) throw ScriptError(line, "bad finger '" + w[3] + "'");
        e.position = {number(w[4], line, "x"), number(w[5], line, "y")};
    } else if (kind == "click") {
        expectCount(w, 3, line, "click OBJECT");
        e.kind = ScriptEvent::Kind::Click;
        e.name = w[2];
    } else if (kind == "focus") {
        expectCount(w, 3, line, "focus in|out");
        if (w[2] != "in" && w[2] != "out") throw ScriptError(line, "expected in or out, got '" + w[2] + "'");
        e.kind = ScriptEvent::Kind::Focus;
        e.value = w[2] == "in" ? 1.0f : 0.0f;
    } else if (kind == "screenshot") {
        expectCount(w, 3, line, "screenshot FILE.png");
        e.kind = ScriptEvent::Kind::Screenshot;
        e.name = w[2];
        // Any slash or pair of dots is refused, so "../a.png" fails, and so does "a..b.png".
        if (e.name.find('/') != std::string::npos || e.name.find("..") != std::string::npos)
            throw ScriptError(line, "screenshot takes a plain file name, written to the data folder");
    } else if (kind == "quit") {
        expectCount(w, 2, line, "quit");
        e.kind = ScriptEvent::Kind::Quit;
    } else {
        throw ScriptError(line, "unknown event '" + kind + "'");
    }
    return e;
}

const char* phaseWord(ScriptEvent::Phase p) {
    return p == ScriptEvent::Phase::Down ? "down" : p == ScriptEvent::Phase::Up ? "up" : "move";
}

}  // namespace

// Events come back in file order, which is also frame order. One bad line discards the whole
// script, since the exception leaves before anything is returned.
std::vector<ScriptEvent> parseInputScript(const std::string& text) {
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    int lineNo = 0;
    long lastFrame = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        // The cut happens before splitting, so a comment may follow an event on its line, and a
        // name cannot contain "#".
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const auto w = words(line);
        if (w.empty()) continue;
        ScriptEvent e = parseLine(w, lineNo);
        // Equal frames pass and keep their order: 10, 10, 12 is fine, 10, 9 throws. The headless
        // loop looks only at the next event and waits for its exact frame, so one that went back
        // would never match and would hold up all those after it.
        if (e.frame < lastFrame) throw ScriptError(lineNo, "frame numbers must not go back");
        lastFrame = e.frame;
        events.push_back(std::move(e));
    }
    return events;
}

// The frame stays 0 here. It has to be set before the event is formatted, because parseLine
// refuses frames below 1.
ScriptEvent focusEvent(bool gained) {
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::Focus;
    e.value = gained ? 1.0f : 0.0f;
    return e;
}

// A button press of "fist" at frame 12 becomes "12 button down fist". Names are written as they
// are, so only a single word without "#" reads back as the same event.
std::string formatScriptEvent(const ScriptEvent& e) {
    std::string s = std::to_string(e.frame) + " ";
    const auto pos = [&] { return formatFloat(e.position.x) + " " + formatFloat(e.position.y); };
    switch (e.kind) {
        case ScriptEvent::Kind::Key: return s + "key " + phaseWord(e.phase) + " " + keyName(e.key);
        case ScriptEvent::Kind::Axis: return s + "axis " + e.name + " " + formatFloat(e.value);
        case ScriptEvent::Kind::Button: return s + "button " + phaseWord(e.phase) + " " + e.name;
        case ScriptEvent::Kind::Pointer: return s + "pointer " + phaseWord(e.phase) + " " + pos();
        case ScriptEvent::Kind::Touch:
            return s + "touch " + phaseWord(e.phase) + " " + std::to_string(e.finger) + " " + pos();
        case ScriptEvent::Kind::Click: return s + "click " + e.name;
        case ScriptEvent::Kind::Focus: return s + "focus " + (e.value != 0 ? "in" : "out");
        case ScriptEvent::Kind::Screenshot: return s + "screenshot " + e.name;
        case ScriptEvent::Kind::Quit: return s + "quit";
    }
    return s;
}

}  // namespace rb
