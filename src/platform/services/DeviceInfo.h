#pragma once
// What the game knows about the machine it runs on: a unique identifier made once per install
// and kept in the data folder, the model and the name. The environment variables
// RALLYBRAWL_DEVICE_ID, RALLYBRAWL_DEVICE_MODEL and RALLYBRAWL_DEVICE_NAME override each value
// (tests, kiosks). Also holds the screen-sleep wish that the front end honours.
#include <filesystem>
#include <string>

#include "platform/core/Engine.h"

namespace rb {

class DeviceInfo : public EngineSystem {
public:
    // Reads (or makes and keeps) the identifier in `dataDir`.
    explicit DeviceInfo(const std::filesystem::path& dataDir);

    const std::string& uniqueIdentifier() const { return id_; }
    const std::string& model() const { return model_; }
    const std::string& name() const { return name_; }

    // True once the game asked that the screen never dims or sleeps while it runs.
    bool screenNeverSleeps() const { return neverSleep_; }
    void setScreenNeverSleeps(bool on) { neverSleep_ = on; }

private:
    std::string id_;
    std::string model_;
    std::string name_;
    bool neverSleep_ = false;
};

// The running engine's device information (null when none was added).
DeviceInfo* device();

}  // namespace rb
