// The browser starts no programs: outside bots are a desktop feature.
#include "platform/services/ChildProcess.h"

namespace rb {

struct ChildProcess::Impl {};

std::unique_ptr<ChildProcess> ChildProcess::start(const std::string&, std::string& error) {
    error = "the browser starts no programs";
    return nullptr;
}

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ChildProcess::~ChildProcess() = default;

ChildProcess::Write ChildProcess::writeLine(std::string_view, double) { return Write::Closed; }

ChildProcess::Read ChildProcess::readLine(std::string&, double) { return Read::Closed; }

}  // namespace rb
