/*
 * Runs asset files through the parsers and decoders and puts into words what is wrong with the
 * first bad one. assetDamage picks a check by folder and extension through damageOf; a check
 * reports by returning a message or by throwing, and both end as one string, empty when nothing
 * was found. damagedAssets goes through a list, and AssetCheck does that on a worker thread. The
 * worker writes problem_ and then sets finished_; the owner reads problem_ only after joining the
 * thread.
 */
#include "platform/assets/AssetCheck.h"

#include <stb/stb_image.h>
#include <stb/stb_truetype.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/animation/AnimationClip.h"
#include "platform/app/InputScript.h"
#include "platform/assets/ModelLoader.h"
#include "platform/audio/AudioClip.h"

namespace rb {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A decoded sound may differ from the length its list gives by this much (the list rounds).
constexpr double kSoundLengthSlackSeconds = 0.01;
// Added to the fixed slack, so long sounds get more room: one listed at 60 s may be off by 0.61 s,
// one listed at 2 s by 0.03 s.
constexpr double kSoundLengthSlackShare = 0.01;
constexpr std::size_t kSfntHeaderBytes = 12, kSfntTableRecordBytes = 16;

// A file that cannot be opened gives an empty vector, not an error, so callers meet it as a file
// without content.
std::vector<unsigned char> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The JSON reader's message without its "[json.exception.parse_error.101] " tag.
std::string untagged(std::string what) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (what.rfind("[json.exception.", 0) == 0)
        if (const std::size_t end = what.find("] "); end != std::string::npos) return what.substr(end + 2);
    return what;
}

json parseJson(const fs::path& file) { return json::parse(readText(file)); }

// The parsed clip is dropped. The return is empty on every normal path, so damage shows only as an
// exception, which assetDamage catches.
std::string clipDamage(const fs::path& file) {
    parseClip(parseJson(file));
    return {};
}

// An animator controller: its states, each naming a clip the folder holds.
std::string animatorDamage(const fs::path& dir, const fs::path& file) {
    const json doc = parseJson(file);
    if (doc.value("format", "") != "rallybrawl-animator") return "not a rallybrawl-animator";
    for (const json& s : doc.at("states")) {
        const std::string name = s.at("name").get<std::string>();
        // A state without a "clip" key uses its own name: a state "idle" then needs
        // animations/idle.json.
        const std::string clip = s.value("clip", name);
        if (!fs::is_regular_file(dir / "animations" / (clip + ".json"))) return "state \"" + name + "\" names no clip " + clip;
    }
    return {};
}

// The length the sound list gives for the file, if it gives one.
std::optional<double> listedLength(const fs::path& dir, const std::string& fileName) {
    static const std::map<std::string, double> noLengths;
    std::error_code ec;
    const fs::path list = dir / "sounds" / "manifest.json";
    if (!fs::is_regular_file(list, ec)) return std::nullopt;
    // With exceptions switched off, a malformed list parses to a discarded value that fails
    // is_object below. The sound then counts as having no listed length and is not blamed for the
    // list's fault.
    const json doc = json::parse(readText(list), nullptr, false);
    if (!doc.is_object() || !doc.contains("files") || !doc["files"].is_object()) return std::nullopt;
    const auto it = doc["files"].find(fileName);
    if (it == doc["files"].end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

std::string soundDamage(const fs::path& dir, const fs::path& file) {
    const std::optional<AudioClip> clip = file.extension() == ".ogg" ? decodeOgg(file) : decodeWav(readBytes(file));
    if (!clip || clip->samples.empty()) return "not a readable sound file";
    if (const std::optional<double> listed = listedLength(dir, file.filename().string())) {
        const double length = clip->length();
        // Catches a file that still decodes but stops early, which the test for empty samples
        // above lets through.
        if (std::abs(length - *listed) > kSoundLengthSlackSeconds + kSoundLengthSlackShare * *listed) {
            char text[96];
            std::snprintf(text, sizeof text, "decodes to %.2f s where the sound list gives %.2f s", length, *listed);
            return text;
        }
    }
    return {};
}

std::string pictureDamage(const fs::path& file) {
    const std::vector<unsigned char> bytes = readBytes(file);
    int w = 0, h = 0, n = 0;
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!pixels) return std::string("not a readable picture (") + stbi_failure_reason() + ")";
    // Only the success of the decoding matters here, so the pixels are released at once.
    stbi_image_free(pixels);
    return {};
}

std::uint32_t be32(const unsigned char* p) {
    // The top byte is widened to unsigned before the shift, since a value of 128 or more shifted
    // by 24 would not fit a signed int.
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 | p[2] << 8 | p[3];
}

// A TrueType or OpenType font: every table inside the file (the font reader trusts the table
// directory and would read past a file cut short), and a glyph for the letters.
std::string fontDamage(const fs::path& file) {
    const std::vector<unsigned char> bytes = readBytes(file);
    if (bytes.size() < kSfntHeaderBytes) return "not a font";
    // The table count is a big-endian 16-bit number at bytes 4 and 5. With 16 tables the directory
    // ends at 12 + 16 * 16 = 268, and a shorter file is refused before a record is read.
    const std::size_t tables = static_cast<std::size_t>(bytes[4]) << 8 | bytes[5];
    if (kSfntHeaderBytes + tables * kSfntTableRecordBytes > bytes.size()) return "cut short in its table directory";
    for (std::size_t i = 0; i < tables; ++i) {
        const unsigned char* record = bytes.data() + kSfntHeaderBytes + i * kSfntTableRecordBytes;
        // A record holds the table's offset at byte 8 and its length at byte 12. The sum is taken
        // in 64 bits, because two large 32-bit values could wrap round to a small end and pass the
        // test.
        const std::uint64_t end = static_cast<std::uint64_t>(be32(record + 8)) + be32(record + 12);
        if (end > bytes.size()) return "cut short: table " + std::string(reinterpret_cast<const char*>(record), 4) + " runs past its end";
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) return "not a readable font";
    // Index 0 is the font's missing glyph, so it means that 'A' is not mapped.
    if (stbtt_FindGlyphIndex(&info, 'A') == 0) return "holds no letters";
    return {};
}

std::string scriptDamage(const fs::path& file) {
    parseInputScript(readText(file));
    return {};
}

std::string damageOf(const fs::path& dir, std::string_view name) {
    const fs::path file = dir / name;
    // The first part of the relative path chooses between the JSON checks below; JSON in other
    // folders only has to parse.
    const std::string folder = fs::path(name).begin()->string();
    const std::string ext = file.extension().string();
    if (ext == ".json") {
        if (folder == "models" || folder == "map") return modelFileProblem(file);
        if (folder == "animations") return clipDamage(file);
        if (folder == "animators") return animatorDamage(dir, file);
        parseJson(file);
        return {};
    }
    if (ext == ".ogg" || ext == ".wav") return soundDamage(dir, file);
    if (ext == ".png") return pictureDamage(file);
    if (ext == ".ttf" || ext == ".otf") return fontDamage(file);
    if (ext == ".script") return scriptDamage(file);
    return {};  // texts: there, and not empty, is all the game needs
}

}  // namespace

// Turns exceptions from the checks into messages, so one bad file cannot end the worker thread
// with an uncaught std::exception. The tag is also taken off returned messages, since
// modelFileProblem catches JSON errors itself and returns their text.
std::string assetDamage(const fs::path& dir, std::string_view file) {
    try {
        return untagged(damageOf(dir, file));
    } catch (const std::exception& e) {
        return untagged(e.what());
    }
}

std::string damagedAssets(const fs::path& dir, std::span<const std::string_view> files) {
    for (const std::string_view file : files)
        if (const std::string damage = assetDamage(dir, file); !damage.empty())
            return "the asset " + std::string(file) + " in " + dir.string() + " is damaged: " + damage +
                   " (reinstall the game)";
    return {};
}

// files_ holds views, not copies of the names, so the characters behind them must live until the
// worker has finished.
AssetCheck::AssetCheck(fs::path dir, std::vector<std::string_view> files)
    : dir_(std::move(dir)), files_(std::move(files)) {}

// begun_ is a plain bool, so begin, and result which calls it, must stay on one thread.
void AssetCheck::begin() {
    if (begun_) return;
    begun_ = true;
    worker_ = std::thread([this] {
        problem_ = damagedAssets(dir_, files_);
        // Set after problem_ is written. The release store pairs with the acquire load in
        // finished(), so whoever sees true also sees the complete text.
        finished_.store(true, std::memory_order_release);
    });
}

AssetCheck::~AssetCheck() {
    // Destroying a thread that is still joinable would terminate the program, and the worker uses
    // this object's members until it returns.
    if (worker_.joinable()) worker_.join();
}

const std::string& AssetCheck::result() {
    begin();
    // After the join nothing writes problem_ any more, so the reference can be read without a
    // lock. Later calls find the thread already joined and return at once.
    if (worker_.joinable()) worker_.join();
    return problem_;
}

bool AssetCheck::reportDamage() {
    // finished() is asked first so that a call in mid-check returns false; result() alone would
    // start the check or block until it ended.
    if (!finished() || result().empty()) return false;
    if (!reported_) std::fprintf(stderr, "rallybrawl: %s\n", problem_.c_str());
    reported_ = true;
    return true;
}

void AssetCheck::sceneUnloading(Scene&) {
    if (reported_) return;  // the runner is ending the game already
    // Waits for the worker, so finished() is certain to be true when reportDamage asks below.
    result();
    // The next scene would play with the damaged file: the game ends before it loads.
    if (reportDamage()) std::exit(kDamagedStatus);
}

}  // namespace rb
