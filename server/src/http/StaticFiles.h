#pragma once
// The game's web site, served from a folder (--web-root): "/" is index.html, every other path a
// file below the folder. No listings, nothing outside the folder (no "..", no hidden names, no
// symbolic link that leads out), only regular files. A file with a precompressed copy beside it
// (NAME.gz) is sent compressed to clients that accept gzip. Names with a content hash
// (name.0123456789ab.ext) never change and may be kept for a year; the rest (index.html) must be
// revalidated, by their ETag. Files are opened on each request, so a rebuilt site is served at
// once, and never read here: the reply carries the open file, which the HTTP layer sends in pieces
// (FileTransfer), so that no file is too large and HEAD reads nothing. Every file sent, the
// compressed copy too, is opened by the kernel's own walk below the root (openat2 with
// RESOLVE_BENEATH), and what is sent, its ETag included, comes from that open file: nothing can
// swap a link in between a check and the read.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rbserver {

// A file of the site, open for reading; closed with its last owner.
class SiteFile {
public:
    explicit SiteFile(int fd);
    ~SiteFile();
    SiteFile(const SiteFile&) = delete;
    SiteFile& operator=(const SiteFile&) = delete;

    bool regular() const { return regular_; }
    std::uint64_t size() const { return size_; }
    int descriptor() const { return fd_; }
    // Changes whenever the file is rewritten: its size and modification time.
    const std::string& etag() const { return etag_; }

private:
    int fd_;
    bool regular_ = false;
    std::uint64_t size_ = 0;
    std::string etag_;
};

struct StaticReply {
    unsigned status = 200;
    std::string body;  // the text of a refusal (404); a file goes from `file`
    std::shared_ptr<const SiteFile> file;  // 200: what to send
    std::string contentType;
    std::string contentEncoding;  // "gzip" or empty
    std::string cacheControl;
    std::string etag;
    bool varyOnEncoding = false;  // a compressed copy exists: caches must key on Accept-Encoding
};

struct StaticRequest {
    std::string_view path;          // without the query
    std::string_view acceptEncoding;
    std::string_view ifNoneMatch;
};

class StaticFiles {
public:
    // Throws std::runtime_error when `root` is not a readable folder.
    explicit StaticFiles(const std::filesystem::path& root);

    // The reply for a GET of `request.path`: the file (open, not read), 304 when the client's copy
    // is current, or 404 (also for every path that is not allowed).
    StaticReply serve(const StaticRequest& request) const;

    const std::filesystem::path& root() const { return root_; }

    // Exposed for tests: the file that a path names, relative to the root, if a path may name it
    // at all (no "..", hidden names or folders). Whether it exists and stays below the root once
    // its links are followed is found when it is opened.
    static std::optional<std::filesystem::path> relativePath(std::string_view path);
    static std::string_view contentType(const std::filesystem::path& file);
    static bool acceptsGzip(std::string_view acceptEncoding);
    static bool hasContentHash(const std::filesystem::path& file);

private:
    std::filesystem::path root_;  // canonical
};

}  // namespace rbserver
