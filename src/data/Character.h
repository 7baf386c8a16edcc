#pragma once
// One candidate of the roster.
#include <cstdint>
#include <string>

class Character {
public:
    Character(std::int32_t id, std::string name, std::string partyname, std::string prefabname, bool is_female)
        : id(id), name(std::move(name)), partyname(std::move(partyname)), prefabname(std::move(prefabname)),
          isFemale(is_female) {}

    std::int32_t id;
    std::string name;
    std::string partyname;   // "Republican" or "Democratic"
    std::string prefabname;  // the candidate's object template
    bool isFemale;
};
