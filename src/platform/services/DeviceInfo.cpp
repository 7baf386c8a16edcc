/*
 * Settles the identifier, model and name once, in the constructor, each from its environment
 * variable first and from the machine or data folder otherwise. An empty string means "no value"
 * throughout, which is what moves each lookup on to its next source.
 */
#include "platform/services/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <random>

#include "platform/core/Log.h"

namespace rb {
namespace {

constexpr const char* kIdFile = "device-id";
constexpr const char* kDmiProductName = "/sys/class/dmi/id/product_name";
constexpr std::size_t kIdBytes = 16;

std::string fromEnvironment(const char* variable) {
    const char* v = std::getenv(variable);
    return v ? v : "";
}

// A missing or unreadable file gives an empty string, the same as a blank first line. Trailing
// spaces and carriage returns are dropped.
std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

std::string newIdentifier() {
    std::random_device entropy;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (std::size_t i = 0; i < kIdBytes; ++i) {
        // Each byte becomes two digits, high half first: 0x3f adds 3 and then f. Sixteen bytes
        // therefore give 32 characters.
        const unsigned b = entropy() & 0xFFu;
        id += kHex[b >> 4];
        id += kHex[b & 0xF];
    }
    return id;
}

std::string installIdentifier(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kIdFile;
    if (std::string id = firstLine(file); !id.empty()) return id;
    std::string id = newIdentifier();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::ofstream out(file, std::ios::trunc);
    out << id << '\n';
    // If the file cannot be opened, the identifier still serves this run, but the next run finds
    // none and makes another.
    if (!out) log(LogLevel::Warning, "Could not keep the device identifier in " + file.string());
    return id;
}

std::string machineModel() {
    // Without a product name the model falls back to the hardware type from uname, such as x86_64.
    if (std::string product = firstLine(kDmiProductName); !product.empty()) return product;
    utsname u{};
    return uname(&u) == 0 ? u.machine : "unknown";
}

std::string hostName() {
    std::array<char, 256> buf{};
    // The last byte of the zeroed buffer is withheld from the call, so the name stays terminated
    // even if it is cut short.
    if (gethostname(buf.data(), buf.size() - 1) != 0) return "unknown";
    return buf.data();
}

}  // namespace

DeviceInfo::DeviceInfo(const std::filesystem::path& dataDir) {
    // A variable set to nothing counts as unset. A given identifier skips the data folder
    // altogether, so no file is read or made.
    id_ = fromEnvironment("RALLYBRAWL_DEVICE_ID");
    if (id_.empty()) id_ = installIdentifier(dataDir);
    model_ = fromEnvironment("RALLYBRAWL_DEVICE_MODEL");
    if (model_.empty()) model_ = machineModel();
    name_ = fromEnvironment("RALLYBRAWL_DEVICE_NAME");
    if (name_.empty()) name_ = hostName();
}

DeviceInfo* device() { return hasEngine() ? engine().system<DeviceInfo>() : nullptr; }

}  // namespace rb
