#pragma once
// The device's share sheet, where the platform has one: the browser's Web Share API. Opening it
// is asynchronous: the player shares, cancels, or the sheet fails, and `done` hears which later,
// on the main thread. The desktop has no sheet: open() answers false and calls nothing.
#include <functional>
#include <string>

namespace rb {

// What is shared: a subject, a text and the web link that ends it (may be empty).
struct SharedText {
    std::string subject;
    std::string text;
    std::string url;
};

enum class ShareOutcome { Shared, Cancelled, Failed };

class ShareSheet {
public:
    using Done = std::function<void(ShareOutcome)>;
    virtual ~ShareSheet() = default;
    // Opens the sheet; false when there is none to open (then `done` is never called).
    virtual bool open(const SharedText& shared, Done done) = 0;
};

// The platform's own sheet (ShareSheet.cpp on the desktop, WebShareSheet.cpp in the browser).
class PlatformShareSheet : public ShareSheet {
public:
    bool open(const SharedText& shared, Done done) override;
};

}  // namespace rb
