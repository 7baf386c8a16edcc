/*
 * Turns a request path into a reply that carries an open file. serve() has relativePath() decode
 * and check the path as text, then opens the file and its ".gz" neighbour through openBelow(),
 * picks one of the two and fills the headers from the open descriptor. A path that is refused and
 * a file that is missing end in the same 404. The only state is the root, set once by the
 * constructor, so serve() keeps nothing between requests.
 */
#include "http/StaticFiles.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "http/HeaderValues.h"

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

// Returns -1 for anything but a hex digit; both cases count, in escapes and in content hashes
// alike.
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
            // Both digits must be there: in "%4" i is 0 and the size 2, so the escape is refused
            // before path[2] is read.
            if (i + 2 >= path.size()) return std::nullopt;
            const int hi = hexValue(path[i + 1]), lo = hexValue(path[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "%2F" gives 2 * 16 + 15 = 47, a slash. It joins the text before relativePath()
            // splits it, so escaped slashes and dots meet the same checks as plain ones. Decoding
            // happens once: "%252e" becomes "%2e" and stays that.
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // The name is later passed as a C string, which ends at a NUL: the file opened would not
        // be the one checked.
        if (c == '\0') return std::nullopt;
        out += c;
    }
    return out;
}

// Where the kernel cannot walk beneath a folder (openat2 refused by an older kernel or a
// sandbox): the file is opened, then the path of what was opened is checked.
int openThenCheck(const fs::path& root, const fs::path& relative, int flags) {
    const int fd = ::open((root / relative).c_str(), flags);
    if (fd < 0) return -1;
    std::error_code ec;
    const fs::path real = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    // Compared step by step, not as text: with the root /srv/web, /srv/web/a.js passes and
    // /srv/web2/a.js does not. This needs the canonical root that the constructor stores.
    const auto [rootEnd, realIt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (ec || rootEnd != root.end()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Opens `relative` below `root`: every step of the walk, each symbolic link included, must stay
// below it. Not blocking, so that a FIFO put into the site cannot hold a thread.
std::shared_ptr<const SiteFile> openBelow(const fs::path& root, const fs::path& relative) {
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int rootFd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // A failure is a SiteFile with descriptor -1, which is not regular(), so callers test that and
    // never a null pointer.
    if (rootFd < 0) return std::make_shared<const SiteFile>(-1);
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int fd = static_cast<int>(::syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how));
    // Saved at once, since close() may overwrite errno.
    const int error = errno;
    ::close(rootFd);
    // Only these two errors lead to the fallback. Others are the answer itself, such as ENOENT for
    // a missing file or EXDEV for a link that leads out.
    if (fd < 0 && (error == ENOSYS || error == EPERM)) fd = openThenCheck(root, relative, flags);
    return std::make_shared<const SiteFile>(fd);
}

StaticReply notFound() {
    StaticReply r;
    r.status = 404;
    r.body = "not found\n";
    r.contentType = "text/plain; charset=utf-8";
    return r;
}

}  // namespace

// Takes over the descriptor, -1 included. The facts come from fstat on it, not from the name, so
// they describe the very file that is sent.
SiteFile::SiteFile(int fd) : fd_(fd) {
    struct stat st {};
    regular_ = fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    if (!regular_) return;
    size_ = static_cast<std::uint64_t>(st.st_size);
    std::ostringstream tag;
    // The quotes are part of the ETag's syntax. All three numbers are in hex: a size of 4096
    // starts the tag with 1000.
    tag << '"' << std::hex << st.st_size << '-' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec << '"';
    etag_ = tag.str();
}

SiteFile::~SiteFile() {
    if (fd_ >= 0) ::close(fd_);
}

StaticFiles::StaticFiles(const fs::path& root) {
    std::error_code ec;
    // Canonical, with links resolved, because openThenCheck() compares it with the real path of an
    // opened file.
    root_ = fs::canonical(root, ec);
    if (ec || !fs::is_directory(root_, ec)) throw std::runtime_error("the web root " + root.string() + " is not a folder");
}

std::optional<fs::path> StaticFiles::relativePath(std::string_view rawPath) {
    const auto path = decodePath(rawPath);
    if (!path || path->empty() || path->front() != '/') return std::nullopt;
    if (path->find('\\') != std::string::npos) return std::nullopt;
    std::string_view rest = std::string_view{*path}.substr(1);
    if (rest.empty()) return fs::path{kIndexFile};
    fs::path file;
    // Takes one segment a turn: "/a/b.js" yields "a", then "b.js". In "/a/" nothing is left after
    // the slash, so the path is refused as a folder.
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        // Empty segments ("//"), "." and "..", and hidden names are never served.
        if (segment.empty() || segment.front() == '.') return std::nullopt;
        file /= segment;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (slash != std::string_view::npos && rest.empty()) return std::nullopt;  // a folder: no listing
    }
    return file;
}

// Looks at the last extension only and minds case; a name not in the table is sent as plain bytes.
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
        // The first entry naming gzip decides; other codings are passed over.
        if (coding != "gzip" && coding != "x-gzip") continue;
        if (semi == std::string_view::npos) return true;
        std::string_view params = item.substr(semi + 1);
        const std::size_t q = params.find("q=");
        if (q == std::string_view::npos) return true;
        params = params.substr(q + 2);
        double value = 1.0;
        try {
            // stod reads the number at the front and ignores what follows: "0.8" accepts, "0" and
            // "0.000" refuse.
            value = std::stod(std::string{params});
        } catch (const std::exception&) {
            // A weight that cannot be read counts as a refusal, and the uncompressed file is sent.
            return false;
        }
        return value > 0;
    }
    return false;
}

bool StaticFiles::hasContentHash(const fs::path& file) {
    // name.<12 hex digits>.ext
    const std::string stem = file.stem().string();
    // For "app.0123456789ab.js" the stem is "app.0123456789ab", 16 characters with the dot at 3,
    // and 16 - 3 - 1 = 12 digits remain to be checked.
    const std::size_t dot = stem.rfind('.');
    if (dot == std::string::npos || stem.size() - dot - 1 != kHashDigits) return false;
    for (std::size_t i = dot + 1; i < stem.size(); ++i)
        if (hexValue(stem[i]) < 0) return false;
    return true;
}

StaticReply StaticFiles::serve(const StaticRequest& request) const {
    const auto file = relativePath(request.path);
    if (!file) return notFound();
    // The plain file must exist: a compressed copy alone is not served under the plain name.
    auto plain = openBelow(root_, *file);
    if (!plain->regular()) return notFound();
    fs::path compressedName = *file;
    compressedName += kGzipSuffix;
    // The compressed copy is looked for only when it may be sent, and opened as the page is.
    const bool isCompressed = file->extension() == kGzipSuffix;
    std::shared_ptr<const SiteFile> compressed;
    if (!isCompressed) compressed = openBelow(root_, compressedName);
    // Found out even for a client that refuses gzip, since its reply too must say that the
    // encoding varies.
    const bool hasGzip = compressed && compressed->regular();
    const bool sendGzip = hasGzip && acceptsGzip(request.acceptEncoding);

    StaticReply r;
    r.file = sendGzip ? std::move(compressed) : std::move(plain);
    // Typed by the name asked for, so a compressed script is still sent as a script, not as a gzip
    // archive.
    r.contentType = std::string{contentType(*file)};
    r.varyOnEncoding = hasGzip;
    r.cacheControl = std::string{hasContentHash(*file) ? kImmutable : kRevalidate};
    r.etag = r.file->etag();
    if (sendGzip) {
        r.contentEncoding = "gzip";
        // Put inside the closing quote: "1000-5.7" becomes "1000-5.7-gz". The two forms differ in
        // bytes, so they must not share a tag.
        r.etag.insert(r.etag.size() - 1, "-gz");
    }
    if (!request.ifNoneMatch.empty() && etagMatches(request.ifNoneMatch, r.etag)) {
        r.status = 304;
        // A 304 has no body. The headers stay, and the reply lets go of the file.
        r.file.reset();
    }
    return r;
}

}  // namespace rbserver
