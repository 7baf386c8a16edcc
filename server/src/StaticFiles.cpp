/*
 * Answers requests for files below one root folder. serve first has resolve turn the raw request
 * path into a file path or refuse it, then chooses between the file and a ready-made ".gz"
 * sibling, fills in the caching headers, and reads the body only if the client's copy is out of
 * date. Nothing is cached between calls: the root is fixed at construction and every request looks
 * at the disk again. Refused paths and missing files give the same 404, so a client cannot tell
 * them apart.
 */
#include "StaticFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace rbserver {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kIndexFile = "index.html";
constexpr std::string_view kGzipSuffix = ".gz";
constexpr std::string_view kImmutable = "public, max-age=31536000, immutable";  // a year
constexpr std::string_view kRevalidate = "no-cache";
constexpr std::size_t kHashDigits = 12;

struct TypeOf {
    std::string_view extension;
    std::string_view type;
};
constexpr std::array<TypeOf, 14> kTypes{{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".json", "application/json"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".txt", "text/plain; charset=utf-8"},
    {".webmanifest", "application/manifest+json"},
    {".gz", "application/gzip"},
}};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoded path, or nullopt for a malformed escape or a NUL.
std::optional<std::string> decodePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '%') {
            // Both digits must lie inside the path: in "/%4" the percent sign is at index 1 and
            // the size is 3, so 1 + 2 >= 3 refuses it.
            if (i + 2 >= path.size()) return std::nullopt;
            const int hi = hexValue(path[i + 1]), lo = hexValue(path[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        if (c == '\0') return std::nullopt;
        out += c;
    }
    return out;
}

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream body;
    body << in.rdbuf();
    // Only a read error on the input counts. An empty file sets the fail bit on the output stream
    // instead, which is not tested, so it yields an empty body.
    if (in.bad()) return std::nullopt;
    return std::move(body).str();
}

bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Changes whenever the file is rewritten: its size and modification time.
std::string etagOf(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    const auto stamp = fs::last_write_time(file, ec).time_since_epoch().count();
    std::ostringstream tag;
    // The quotes are part of the tag, as HTTP requires, and both numbers are in hexadecimal: a
    // size of 31 begins the tag with "1f-.
    tag << '"' << std::hex << size << '-' << stamp << '"';
    return tag.str();
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// If-None-Match: "*" or a list of tags, weak ones (W/"...") compared by their value.
bool etagMatches(std::string_view ifNoneMatch, std::string_view etag) {
    while (!ifNoneMatch.empty()) {
        const std::size_t comma = ifNoneMatch.find(',');
        std::string_view tag = trimmed(ifNoneMatch.substr(0, comma));
        // Without a comma this was the last tag, and the empty rest ends the loop.
        ifNoneMatch = comma == std::string_view::npos ? std::string_view{} : ifNoneMatch.substr(comma + 1);
        if (tag.starts_with("W/")) tag.remove_prefix(2);
        if (tag == "*" || tag == etag) return true;
    }
    return false;
}

StaticReply notFound() {
    StaticReply r;
    r.status = 404;
    r.body = "not found\n";
    r.contentType = "text/plain; charset=utf-8";
    return r;
}

}  // namespace

StaticFiles::StaticFiles(const fs::path& root) {
    std::error_code ec;
    // The root is stored with symbolic links resolved, because resolve compares it with canonical
    // paths; an unresolved root would make that comparison fail for valid files.
    root_ = fs::canonical(root, ec);
    if (ec || !fs::is_directory(root_, ec)) throw std::runtime_error("the web root " + root.string() + " is not a folder");
}

std::optional<fs::path> StaticFiles::resolve(std::string_view rawPath) const {
    // Decoding comes before the path is split, and only once, so "%2e%2e" meets the checks below
    // as ".." and "%2f" as a separator, while "%252e" stays the literal text "%2e".
    const auto path = decodePath(rawPath);
    if (!path || path->empty() || path->front() != '/') return std::nullopt;
    if (path->find('\\') != std::string::npos) return std::nullopt;
    fs::path file = root_;
    std::string_view rest = std::string_view{*path}.substr(1);
    if (rest.empty()) return file / kIndexFile;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        // Empty segments ("//"), "." and "..", and hidden names are never served.
        if (segment.empty() || segment.front() == '.') return std::nullopt;
        file /= segment;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (slash != std::string_view::npos && rest.empty()) return std::nullopt;  // a folder: no listing
    }
    // A symbolic link may point anywhere: what it resolves to must still lie below the root.
    std::error_code ec;
    // canonical also fails for a path that does not exist, so a missing file is already turned
    // away here.
    const fs::path real = fs::canonical(file, ec);
    if (ec) return std::nullopt;
    // Compared component by component, not as text: with the root /srv/web, the path /srv/web2/a
    // differs at the second name, though its text begins the same way. Only if the root is used up
    // completely does the file lie below it.
    const auto [rootEnd, realIt] = std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
    if (rootEnd != root_.end()) return std::nullopt;
    // The path as requested, not the link's target, so the content type and the hash test go by
    // the name the client used.
    return file;
}

std::string_view StaticFiles::contentType(const fs::path& file) {
    const std::string ext = file.extension().string();
    for (const TypeOf& t : kTypes)
        if (t.extension == ext) return t.type;
    return "application/octet-stream";
}

bool StaticFiles::acceptsGzip(std::string_view header) {
    // A list such as "gzip, deflate, br" or "br;q=1.0, gzip;q=0.8"; "gzip;q=0" refuses it.
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        const std::string_view item = trimmed(header.substr(0, comma));
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
        const std::size_t semi = item.find(';');
        const std::string_view coding = trimmed(item.substr(0, semi));
        // The first gzip entry decides; other codings, "*" among them, are passed over.
        if (coding != "gzip" && coding != "x-gzip") continue;
        if (semi == std::string_view::npos) return true;
        std::string_view params = item.substr(semi + 1);
        const std::size_t q = params.find("q=");
        if (q == std::string_view::npos) return true;
        params = params.substr(q + 2);
        double value = 1.0;
        try {
            // For "gzip;q=0.8" the text left here is "0.8", which gives true. stod throws when no
            // number starts the text or it is out of range, and gzip then counts as refused.
            value = std::stod(std::string{params});
        } catch (const std::exception&) {
            return false;
        }
        return value > 0;
    }
    return false;
}

bool StaticFiles::hasContentHash(const fs::path& file) {
    // name.<12 hex digits>.ext
    const std::string stem = file.stem().string();
    // For "app.0123456789ab.js" the stem has 16 characters with its last dot at 3, and 16 - 3 - 1
    // = 12 matches. A name that passes is cached for a year without asking again, so changed
    // content needs a new name.
    const std::size_t dot = stem.rfind('.');
    if (dot == std::string::npos || stem.size() - dot - 1 != kHashDigits) return false;
    for (std::size_t i = dot + 1; i < stem.size(); ++i)
        if (hexValue(stem[i]) < 0) return false;
    return true;
}

StaticReply StaticFiles::serve(const StaticRequest& request) const {
    const auto file = resolve(request.path);
    if (!file || !isRegularFile(*file)) return notFound();
    fs::path compressed = *file;
    compressed += kGzipSuffix;
    // A file requested as ".gz" is sent as it is, without a search for a ".gz.gz" beside it.
    const bool hasGzip = file->extension() != kGzipSuffix && isRegularFile(compressed);
    const bool sendGzip = hasGzip && acceptsGzip(request.acceptEncoding);
    const fs::path& source = sendGzip ? compressed : *file;

    StaticReply r;
    // Taken from the requested name even when the compressed file is sent: the type describes the
    // content after unpacking.
    r.contentType = std::string{contentType(*file)};
    // Set whenever a compressed sibling exists, even if the plain file goes out, so that shared
    // caches keep the two forms apart.
    r.varyOnEncoding = hasGzip;
    r.cacheControl = std::string{hasContentHash(*file) ? kImmutable : kRevalidate};
    r.etag = etagOf(source);
    if (sendGzip) {
        r.contentEncoding = "gzip";
        // Inserted before the closing quote, so "1f-2a" becomes "1f-2a-gz" and a tag for one form
        // is not taken for the other.
        r.etag.insert(r.etag.size() - 1, "-gz");
    }
    // This has to follow the choice of form and its tag. The 304 carries the headers set so far
    // but no body, and the file is not read.
    if (!request.ifNoneMatch.empty() && etagMatches(request.ifNoneMatch, r.etag)) {
        r.status = 304;
        return r;
    }
    auto body = readFile(source);
    // The file may have vanished or become unreadable since the check above; the half-filled reply
    // is then dropped for a plain 404.
    if (!body) return notFound();
    r.body = std::move(*body);
    return r;
}

}  // namespace rbserver
