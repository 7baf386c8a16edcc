#pragma once
// One candidate of the roster.
#include <cstdint>
#include <string>

class Character {
public:
    Character(std::int32_t theId, std::string theName, std::string party, std::string prefab, bool female)
        : id(theId), name(std::move(theName)), partyname(std::move(party)), prefabname(std::move(prefab)),
          isFemale(female) {}

    std::int32_t id;
    std::string name;
    std::string partyname;   // "Republican" or "Democratic"
    std::string prefabname;  // the candidate's object template
    bool isFemale;
};
