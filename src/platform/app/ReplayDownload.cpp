/*
 * Turns a replay's link into the address of its file on the same site and downloads that file into
 * memory with libcurl. downloadReplay first has replayFileUrl pull out and check the id, so a link
 * without one fails before any transfer starts. keepBody collects the bytes and enforces the size
 * limit as they arrive. Failures leave as ReplayError with a sentence to show the player.
 */
#include "platform/app/ReplayDownload.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "platform/replay/ReplayFile.h"

namespace rb {
namespace {

constexpr std::string_view kPagePath = "/r/";
constexpr std::string_view kFilePath = "/webapps/games/rallybrawl/replays/";
constexpr long kMostRedirects = 3;
constexpr std::size_t kShortestId = 16, kLongestId = 64;

bool isId(std::string_view id) {
    // Letters and digits only, so an id brings no slash, dot or percent sign into the path built
    // from it.
    if (id.size() < kShortestId || id.size() > kLongestId) return false;
    for (const char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// What a query says for `key` ("replay=ID"), empty when nothing.
std::string_view queryValue(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // The size test comes first so that pair[key.size()] exists. In "a=1&replay=ID" the first
        // pair fails and the second gives "ID"; "replays=ID" fails on the character after the key.
        if (pair.size() > key.size() && pair.substr(0, key.size()) == key && pair[key.size()] == '=')
            return pair.substr(key.size() + 1);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    }
    return {};
}

std::size_t keepBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const std::size_t n = size * count;
    // libcurl treats a return other than n as a failed write and stops with CURLE_WRITE_ERROR,
    // which downloadReplay reports as too large. A body of exactly kMaxReplayBytes is still kept.
    if (body->size() + n > kMaxReplayBytes) return 0;  // no replay is this large: the transfer ends
    body->append(data, n);
    return n;
}

}  // namespace

bool isReplayLink(std::string_view text) { return text.starts_with("http://") || text.starts_with("https://"); }

std::string replayFileUrl(std::string_view link) {
    // The link must contain "://", as one accepted by isReplayLink does; the search for the path
    // starts behind it so that the scheme's own slashes are not found.
    const std::size_t hostStart = link.find("://") + 3;
    // With no path, query or fragment the search gives npos; min turns that into the link's end,
    // leaving rest empty.
    const std::size_t pathStart = std::min(link.find_first_of("/?#", hostStart), link.size());
    const std::string_view site = link.substr(0, pathStart);
    std::string_view rest = link.substr(pathStart);
    // The fragment goes first, so that a '?' inside it is not taken for the start of a query.
    rest = rest.substr(0, rest.find('#'));
    const std::size_t q = rest.find('?');
    const std::string_view path = rest.substr(0, q);
    const std::string_view query = q == std::string_view::npos ? std::string_view{} : rest.substr(q + 1);
    std::string_view id;
    if (path.starts_with(kPagePath)) id = path.substr(kPagePath.size());
    else if (path.starts_with(kFilePath)) id = path.substr(kFilePath.size());
    else id = queryValue(query, "replay");
    if (!isId(id))
        throw ReplayError("This address names no replay: a replay's link ends in /r/ and the replay's id.");
    return std::string(site) + std::string(kFilePath) + std::string(id);
}

std::string downloadReplay(std::string_view link) {
    const std::string url = replayFileUrl(link);
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    if (!easy) throw ReplayError("The replay cannot be downloaded: no transfer could be made.");
    std::string body;
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_MAXREDIRS, kMostRedirects);
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    // The limit covers the whole transfer, redirects included: 30 s becomes 30000 ms.
    curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(kReplayDownloadSeconds * 1000));
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy.get(), CURLOPT_ERRORBUFFER, error);
    const CURLcode rc = curl_easy_perform(easy.get());
    if (rc == CURLE_WRITE_ERROR) throw ReplayError("The replay is too large (more than 64 KiB).");
    if (rc != CURLE_OK)
        throw ReplayError("The replay cannot be downloaded: " + std::string(error[0] ? error : curl_easy_strerror(rc)) + ".");
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // An HTTP error still counts as a completed transfer for libcurl, so rc is CURLE_OK and the
    // status has to be checked separately, or an error page would be returned as a replay.
    if (status == 404)
        throw ReplayError("The web service has no such replay: the link is mistyped, or older than the service keeps replays.");
    if (status != 200) throw ReplayError("The web service answered the replay's link with HTTP " + std::to_string(status) + ".");
    return body;
}

}  // namespace rb
