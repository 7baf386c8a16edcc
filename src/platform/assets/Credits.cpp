/*
 * Finds the folder of licence texts and turns its index into a list of credits. The running
 * program's own path leads to an installed folder; the build's folder stands in when that path
 * can't be read or has no such folder near it. The index is then read row by row, and the licence
 * name comes from the text the row points to. Nothing is cached, so a call reads the disk again.
 */
#include "platform/assets/Credits.h"

#include <fstream>
#include <sstream>

#include "platform/core/BuildSettings.h"

namespace rb {
namespace {

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::filesystem::path licencesDirFor(const std::filesystem::path& exe) {
    std::error_code ec;
    // Two steps up from the program: /usr/bin/game gives /usr/share/rallybrawl/licences.
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "rallybrawl" / "licences";
    if (std::filesystem::is_directory(installed, ec)) return installed;
    return std::filesystem::path(settings::kBuildDir) / "licences";
}

std::filesystem::path licencesDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(settings::kBuildDir) / "licences" : licencesDirFor(exe);
}

std::string licenceName(std::string_view text) {
    // Paragraphs are separated by blank lines; the first "License:" of the "Files: *" paragraph,
    // else the first of the file.
    std::string first;
    bool inMainFiles = false;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        const std::string_view l = trimmed(line);
        if (l.empty()) {
            inMainFiles = false;
            continue;
        }
        // The whole value must be "*", so a list such as "* src/a.c" does not count as the main
        // part.
        if (line.rfind("Files:", 0) == 0) inMainFiles = trimmed(std::string_view(line).substr(6)) == "*";
        if (line.rfind("License:", 0) != 0) continue;
        const std::string name(trimmed(std::string_view(line).substr(8)));
        if (inMainFiles) return name;
        if (first.empty()) first = name;
    }
    return first;
}

std::vector<Credit> readCredits(const std::filesystem::path& dir) {
    std::vector<Credit> out;
    std::ifstream index(dir / "credits.txt");
    for (std::string line; std::getline(index, line);) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
        // Skips blank and damaged rows. A trailing tab adds no cell, so a row whose third column
        // is empty is dropped too.
        if (cells.size() != 3) continue;
        out.push_back({cells[0], cells[1], licenceName(readText(dir / cells[2])), cells[2]});
    }
    return out;
}

}  // namespace rb
