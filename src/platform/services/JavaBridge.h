#pragma once
// The bridge to the phone's Java platform, as the game's share of a fight result uses it:
// objects of a class by name, static fields of a class, methods called by name. On the desktop it
// knows the few Android classes the game touches: "android.content.Intent" (its action, type and
// extras) and the player class whose "currentActivity" starts intents. A plain-text send intent
// opens the platform's share sheet where it has one (the browser's); without one, or when the
// sheet fails, its text goes on the clipboard with a short notice. A share the player cancels is
// just that. Anything else is logged and changes nothing.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/Clipboard.h"
#include "platform/services/ShareSheet.h"

namespace rb {

class JavaObject;
using JavaValue = std::variant<std::monostate, std::string, int, bool, std::shared_ptr<JavaObject>>;

// The class whose static field "currentActivity" is the running activity.
inline constexpr std::string_view kJavaPlayerClass = "com.rallybrawl.player.GamePlayer";

class JavaObject : public std::enable_shared_from_this<JavaObject> {
public:
    // An object of `className`; an unknown class is logged and gives an object whose every call
    // is logged and ignored.
    static std::shared_ptr<JavaObject> create(std::string className, std::vector<JavaValue> args = {});

    // Calls a method by name; methods that return an object (the intent's setters) are reached
    // with callObject.
    void call(std::string_view method, std::vector<JavaValue> args = {});
    std::shared_ptr<JavaObject> callObject(std::string_view method, std::vector<JavaValue> args = {});

    const std::string& className() const { return className_; }
    // An intent's contents.
    const std::string& action() const { return action_; }
    const std::string& type() const { return type_; }
    std::string extra(const std::string& key) const;

private:
    explicit JavaObject(std::string className) : className_(std::move(className)) {}
    std::shared_ptr<JavaObject> dispatch(std::string_view method, const std::vector<JavaValue>& args);
    bool intentCall(std::string_view method, const std::vector<JavaValue>& args);
    bool activityCall(std::string_view method, const std::vector<JavaValue>& args);

    std::string className_;
    std::string action_;
    std::string type_;
    std::map<std::string, std::string> extras_;
};

class JavaClass {
public:
    explicit JavaClass(std::string name) : name_(std::move(name)) {}
    // A static string field; the empty string (and a log line) for an unknown one.
    std::string getStaticString(std::string_view field) const;
    // A static object field; null (and a log line) for an unknown one.
    std::shared_ptr<JavaObject> getStaticObject(std::string_view field) const;

private:
    std::string name_;
};

// Where a shared text goes: the share sheet, else the clipboard and the notice shown after a copy.
// Notices (the copy's, and the game's own through notify) are shown one after another.
class JavaBridge : public EngineSystem {
public:
    static constexpr double kNoticeSeconds = 2.0;
    static constexpr double kGameNoticeSeconds = 4.0;  // a sentence takes longer to read
    static constexpr std::string_view kCopiedNotice = "Copied to clipboard";

    JavaBridge() : clipboard_(std::make_unique<MemoryClipboard>()), sheet_(std::make_unique<PlatformShareSheet>()) {}
    void setClipboard(std::unique_ptr<Clipboard> clipboard) { clipboard_ = std::move(clipboard); }
    Clipboard& clipboard() { return *clipboard_; }
    void setShareSheet(std::unique_ptr<ShareSheet> sheet) { sheet_ = std::move(sheet); }

    // Shares `text` (which may end with a web link) under `subject`.
    void share(const std::string& subject, const std::string& text);
    void copyToClipboard(const std::string& text);
    // Shows `text` as a notice, after those already waiting.
    void notify(std::string text, double seconds = kGameNoticeSeconds);
    // The notice to show now, or empty.
    std::string notice() const;

private:
    struct Notice {
        std::string text;
        double from, until;  // the engine's real time
    };
    void shareEnded(ShareOutcome outcome, const std::string& subject, const std::string& text);
    void shareByClipboard(const std::string& subject, const std::string& text);

    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<ShareSheet> sheet_;
    std::vector<Notice> notices_;  // in turn; those over are dropped as more come
};

// A shared text split for a share sheet: a trailing web address ("http://" or "https://", after a
// space) becomes the link, the rest before that space the text.
SharedText sharedText(const std::string& subject, const std::string& text);

// The running engine's bridge (null when none was added).
JavaBridge* javaBridge();

}  // namespace rb
