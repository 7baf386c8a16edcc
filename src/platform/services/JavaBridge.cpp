/*
 * Imitates a small part of Android's Java objects and turns a plain-text send intent into a share.
 * Calls by name go through dispatch, which picks the handler by class name; a matching
 * startActivity passes the intent's extras to the engine's JavaBridge. That tries the share sheet
 * first and falls back to the clipboard, whose copy queues a notice. Notices are timed on the
 * engine's real time, and the bridge is looked up afresh for each use.
 */
#include "platform/services/JavaBridge.h"

#include "platform/core/Log.h"

namespace rb {
namespace {

constexpr std::string_view kIntentClass = "android.content.Intent";
constexpr std::string_view kActivityClass = "android.app.Activity";
constexpr std::string_view kActionSend = "android.intent.action.SEND";
constexpr std::string_view kExtraSubject = "android.intent.extra.SUBJECT";
constexpr std::string_view kExtraText = "android.intent.extra.TEXT";

// Null stands for both a missing argument and one of another type. The pointer leads into args, so
// it is good only while args lives.
const std::string* stringArg(const std::vector<JavaValue>& args, std::size_t i) {
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}

std::shared_ptr<JavaObject> objectArg(const std::vector<JavaValue>& args, std::size_t i) {
    if (i >= args.size()) return nullptr;
    const auto* o = std::get_if<std::shared_ptr<JavaObject>>(&args[i]);
    return o ? *o : nullptr;
}

// Without an engine the clock stands at 0.
double clockNow() { return hasEngine() ? engine().time().realTime : 0.0; }

}  // namespace

std::shared_ptr<JavaObject> JavaObject::create(std::string className, std::vector<JavaValue> args) {
    if (className != kIntentClass && className != kActivityClass)
        log("Java bridge: no class " + className);
    else if (!args.empty())
        log("Java bridge: no constructor of " + className + " with arguments");
    // Arguments are dropped after the log line, and even an unknown class gets an object. The
    // constructor is private, so std::make_shared could not be used here.
    return std::shared_ptr<JavaObject>(new JavaObject(std::move(className)));
}

void JavaObject::call(std::string_view method, std::vector<JavaValue> args) { dispatch(method, args); }

std::shared_ptr<JavaObject> JavaObject::callObject(std::string_view method, std::vector<JavaValue> args) {
    return dispatch(method, args);
}

std::string JavaObject::extra(const std::string& key) const {
    const auto it = extras_.find(key);
    return it == extras_.end() ? "" : it->second;
}

std::shared_ptr<JavaObject> JavaObject::dispatch(std::string_view method, const std::vector<JavaValue>& args) {
    const bool handled = className_ == kIntentClass ? intentCall(method, args)
                         : className_ == kActivityClass ? activityCall(method, args)
                                                        : false;
    if (!handled) {
        log("Java bridge: no method " + std::string(method) + " on " + className_);
        return nullptr;
    }
    // An intent returns itself so that calls can be chained; create puts every object in a
    // shared_ptr, which shared_from_this needs. An activity returns null even when its call
    // succeeded, so null alone does not mean failure.
    return className_ == kIntentClass ? shared_from_this() : nullptr;
}

// Name, argument types and argument count must all match; otherwise nothing changes and dispatch
// logs the call. Repeating putExtra with the same key replaces the value.
bool JavaObject::intentCall(std::string_view method, const std::vector<JavaValue>& args) {
    const std::string* first = stringArg(args, 0);
    if (method == "setAction" && first && args.size() == 1) {
        action_ = *first;
    } else if (method == "setType" && first && args.size() == 1) {
        type_ = *first;
    } else if (method == "putExtra" && first && args.size() == 2 && stringArg(args, 1)) {
        extras_[*first] = *stringArg(args, 1);
    } else {
        return false;
    }
    return true;
}

bool JavaObject::activityCall(std::string_view method, const std::vector<JavaValue>& args) {
    const std::shared_ptr<JavaObject> intent = objectArg(args, 0);
    if (method != "startActivity" || !intent || intent->className() != kIntentClass || args.size() != 1) return false;
    if (intent->action() != kActionSend || intent->type() != "text/plain") {
        log("Java bridge: no activity for the intent " + intent->action());
        // The method itself was known, so this counts as handled; false would make dispatch log a
        // missing method as well.
        return true;
    }
    if (JavaBridge* bridge = javaBridge())
        bridge->share(intent->extra(std::string(kExtraSubject)), intent->extra(std::string(kExtraText)));
    return true;
}

std::string JavaClass::getStaticString(std::string_view field) const {
    if (name_ == kIntentClass) {
        if (field == "ACTION_SEND") return std::string(kActionSend);
        if (field == "EXTRA_SUBJECT") return std::string(kExtraSubject);
        if (field == "EXTRA_TEXT") return std::string(kExtraText);
    }
    log("Java bridge: no static field " + std::string(field) + " on " + name_);
    return "";
}

std::shared_ptr<JavaObject> JavaClass::getStaticObject(std::string_view field) const {
    if (name_ == kJavaPlayerClass && field == "currentActivity") return JavaObject::create(std::string(kActivityClass));
    log("Java bridge: no static field " + std::string(field) + " on " + name_);
    return nullptr;
}

SharedText sharedText(const std::string& subject, const std::string& text) {
    // Only the last word can become the link. "Won in 42 s" ends in "s", so it stays whole. A text
    // without a space, even a bare address, leaves last empty and also stays whole, so the cut
    // below always has a real position.
    const std::size_t space = text.rfind(' ');
    const std::string last = space == std::string::npos ? std::string() : text.substr(space + 1);
    if (!last.starts_with("http://") && !last.starts_with("https://")) return {subject, text, ""};
    return {subject, text.substr(0, space), last};
}

void JavaBridge::share(const std::string& subject, const std::string& text) {
    // The sheet answers later; by then the bridge is found again, in case the engine has gone.
    const bool opened = sheet_->open(sharedText(subject, text), [subject, text](ShareOutcome outcome) {
        // The strings are captured by copy because the caller's may be gone when the answer comes.
        if (JavaBridge* bridge = javaBridge()) bridge->shareEnded(outcome, subject, text);
    });
    // A sheet that does not open falls back at once; one that fails later gets there through
    // shareEnded.
    if (!opened) shareByClipboard(subject, text);
}

void JavaBridge::shareEnded(ShareOutcome outcome, const std::string& subject, const std::string& text) {
    switch (outcome) {
        case ShareOutcome::Shared: log("Shared through the share sheet: " + subject); break;
        // A cancelled share leaves the clipboard as it was.
        case ShareOutcome::Cancelled: log("Share cancelled: " + subject); break;
        case ShareOutcome::Failed:
            log("The share sheet failed: " + subject);
            shareByClipboard(subject, text);
            break;
    }
}

void JavaBridge::shareByClipboard(const std::string& subject, const std::string& text) {
    copyToClipboard(text);
    log("Shared to the clipboard: " + subject);
}

void JavaBridge::copyToClipboard(const std::string& text) {
    clipboard_->setText(text);
    notify(std::string(kCopiedNotice), kNoticeSeconds);
}

void JavaBridge::notify(std::string text, double seconds) {
    const double now = clockNow();
    // Expired notices must go first: then the last one left ends after now, and the new one cannot
    // be given a start in the past.
    std::erase_if(notices_, [now](const Notice& n) { return n.until <= now; });
    // Each notice starts where the one before it ends. With one running from 10 to 12, a 4-second
    // notice added at 11 runs from 12 to 16.
    const double from = notices_.empty() ? now : notices_.back().until;
    notices_.push_back({std::move(text), from, from + seconds});
}

std::string JavaBridge::notice() const {
    const double now = clockNow();
    // The end is exclusive, so at exactly 12 the second of those notices shows. Expired entries
    // may still be in the list and are passed over.
    for (const Notice& n : notices_)
        if (now >= n.from && now < n.until) return n.text;
    return "";
}

JavaBridge* javaBridge() { return hasEngine() ? engine().system<JavaBridge>() : nullptr; }

}  // namespace rb
