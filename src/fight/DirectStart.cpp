#include "fight/DirectStart.h"

#include <cstdio>
#include <optional>

#include "data/ConstantsScript.h"
#include "data/StateNames.h"
#include "fight/ControllerScript.h"
#include "fight/PlayerScript.h"
#include "platform/app/Options.h"

namespace {

struct Request {
    std::string p1, p2, state;
};
std::optional<Request> gPending;

// The pair a bare direct start fights with: roster entries 0 and 2.
constexpr const char* kDefaultP1 = "Emmerich";
constexpr const char* kDefaultP2 = "Osgood";

std::shared_ptr<Character> candidate(const std::string& prefabname) {
    for (const auto& c : ConstantsScript::availableCharacters)
        if (c && c->prefabname == prefabname) return c;
    return nullptr;
}

}  // namespace

namespace DirectStart {

bool isCandidate(const std::string& prefabname) {
    if (ConstantsScript::availableCharacters.empty()) ConstantsScript::buildRoster();
    return candidate(prefabname) != nullptr;
}

void request(std::string p1, std::string p2, std::string state) {
    gPending = Request{std::move(p1), std::move(p2), std::move(state)};
}

int prepare(const rb::Options& options) {
    PlayerScript::autoplay = options.autoplay || options.demo;  // the demo plays both sides
    if (options.scene != "fightScene") return 0;
    const std::string p1 = options.p1.empty() ? kDefaultP1 : options.p1;
    const std::string p2 = options.p2.empty() ? kDefaultP2 : options.p2;
    for (const std::string* name : {&p1, &p2})
        if (!isCandidate(*name)) {
            std::fprintf(stderr, "rallybrawl: no candidate named %s (Emmerich, Marisol, Osgood, Dunmere)\n",
                         name->c_str());
            return 2;
        }
    if (!options.state.empty() && rbdata::stateIndex(options.state) < 0) {
        std::fprintf(stderr, "rallybrawl: no state named %s (write it as the state table does, e.g. OHIO)\n",
                     options.state.c_str());
        return 2;
    }
    request(p1, p2, options.state);
    return 0;
}

bool applyPending() {
    if (!gPending) return false;
    const Request req = *gPending;
    gPending.reset();
    ConstantsScript holder;  // its start-up steps work on the class-level data only
    holder.setupStates();
    ConstantsScript::loadStuff();
    ConstantsScript::buildRoster();
    ConstantsScript::selectedPlayer1 = candidate(req.p1);
    ConstantsScript::selectedPlayer2 = candidate(req.p2);
    ControllerScript::currentState = req.state.empty() ? nullptr : ConstantsScript::stateNamed(req.state);
    return true;
}

}  // namespace DirectStart
