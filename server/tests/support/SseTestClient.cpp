/*
 * Turns the bytes of one HTTP connection into server-sent event blocks. open() has to come first,
 * as it learns from the response head whether the body is chunked. Bytes then pass through raw_,
 * where unframe() strips any chunk framing, to text_, from which next() cuts one block at a time.
 * Incomplete chunks and blocks stay in these buffers between calls, so a timeout loses nothing
 * already received.
 */
#include "support/SseTestClient.h"

namespace rbtest {

SseTestClient::SseTestClient(unsigned short port, int receiveBufferBytes) : connection_(port, receiveBufferBytes) {}

std::optional<HttpResponse> SseTestClient::open(const std::string& lastEventId, const std::string& headers) {
    std::string request = "GET " + kEventsPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n" + headers;
    if (!lastEventId.empty()) request += "Last-Event-ID: " + lastEventId + "\r\n";
    if (!connection_.sendRaw(request + "\r\n")) return std::nullopt;
    auto head = connection_.read();
    if (head) {
        chunked_ = head->headers.count("transfer-encoding") && head->headers.at("transfer-encoding") == "chunked";
        raw_ = connection_.readSome(std::chrono::milliseconds(0));  // what came with the head
        unframe();
    }
    return head;
}

bool SseTestClient::receive(std::chrono::milliseconds timeout) {
    const std::string more = connection_.readSome(timeout);
    if (more.empty()) return false;
    raw_ += more;
    unframe();
    return true;
}

void SseTestClient::unframe() {
    if (!chunked_) {
        text_ += raw_;
        raw_.clear();
        return;
    }
    // A chunk is its size in hex, CRLF, the data and CRLF. For "5\r\nhello\r\n", line is 1 and
    // size is 5, so 1 + 2 + 5 + 2 = 10 bytes must be there; with fewer, the chunk waits in raw_
    // for the next receive().
    for (;;) {
        const std::size_t line = raw_.find("\r\n");
        if (line == std::string::npos) break;
        const std::size_t size = std::stoul(raw_.substr(0, line), nullptr, 16);
        if (raw_.size() < line + 2 + size + 2) break;
        if (size == 0) lastChunk_ = true;
        text_ += raw_.substr(line + 2, size);
        raw_.erase(0, line + 2 + size + 2);
    }
}

std::optional<SseBlock> SseTestClient::next(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t end;
    while ((end = text_.find("\n\n")) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !receive(left)) return std::nullopt;
    }
    SseBlock block;
    // Keeps the newline of the block's last line, because the loop below finds a line by its
    // newline. For "data: x\n\n", end is 7: 8 characters are parsed and 9 are removed.
    const std::string text = text_.substr(0, end + 1);
    text_.erase(0, end + 2);
    for (std::size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        const std::string line = text.substr(start, nl - start);
        const std::size_t colon = line.find(':');
        // Without a colon the whole line is the field name and the value is empty. With the colon
        // first the name is empty, which marks a comment.
        const std::string field = line.substr(0, colon);
        std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.erase(0, 1);
        if (field.empty()) block.comments.push_back(value);
        else if (field == "id") block.id = value;
        else if (field == "retry") block.retryMs = std::stol(value);
        else if (field == "data") block.data.push_back(value);
    }
    return block;
}

std::optional<SseBlock> SseTestClient::nextEvent(std::chrono::milliseconds timeout) {
    // One deadline covers all the blocks read here, so a run of heartbeats cannot stretch the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        auto block = next(std::max(left, std::chrono::milliseconds(0)));
        if (!block || block->isEvent()) return block;
    }
}

bool SseTestClient::endedByServer(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (connection_.closedByPeer(std::chrono::milliseconds(50))) return true;
        // The text goes to text_, so next() can still return its blocks after this call.
        receive(std::chrono::milliseconds(0));  // what came before the end
    }
    return false;
}

}  // namespace rbtest
