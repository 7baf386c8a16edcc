#pragma once
// The credits as the build ships them: a folder of licence texts (the fonts' and the Debian
// copyright files of the libraries the game is built with) and an index, credits.txt, with one
// line a work: its name, what the game uses it for and its licence file, separated by tabs. The
// licence's name is read from the file itself (the "License:" of its "Files: *" part).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

struct Credit {
    std::string name, use, licence, file;
};

// The licences folder beside the assets of an installed game, else the build's own.
std::filesystem::path licencesDirFor(const std::filesystem::path& exe);
std::filesystem::path licencesDir();

// The licence a Debian copyright text names for its main files; empty when it names none.
std::string licenceName(std::string_view copyrightText);
// The works listed in `dir`'s credits.txt, each with its licence's name; empty without an index.
std::vector<Credit> readCredits(const std::filesystem::path& dir);

}  // namespace rb
