#pragma once
// The game's web site, served from a folder (--web-root): "/" is index.html, every other path a
// file below the folder. No listings, nothing outside the folder (no "..", no hidden names, no
// symbolic link that leads out), only regular files. A file with a precompressed copy beside it
// (NAME.gz) is sent compressed to clients that accept gzip. Names with a content hash
// (name.0123456789ab.ext) never change and may be kept for a year; the rest (index.html) must be
// revalidated, by their ETag. Files are read on each request, so a rebuilt site is served at once.
// Every file sent, the compressed copy too, is opened by the kernel's own walk below the root
// (openat2 with RESOLVE_BENEATH), and what is sent, its ETag included, comes from that open file:
// nothing can swap a link in between a check and the read.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rbserver {

struct StaticReply {
    unsigned status = 200;
    std::string body;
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

    // The reply for a GET of `request.path`: the file, 304 when the client's copy is current, or
    // 404 (also for every path that is not allowed).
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
