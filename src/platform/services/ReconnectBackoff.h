#pragma once
// How long a stream that keeps failing waits before its next try: the first wait (or the server's
// own retry delay, once it has sent one), doubled with every failure in a row up to a ceiling, and
// back to the first wait once the stream has brought something good again.
namespace rb {

class ReconnectBackoff {
public:
    static constexpr double kFirstSeconds = 2;
    static constexpr double kLongestSeconds = 60;
    static constexpr double kShortestServerRetrySeconds = 1;  // a server asking for less gets this

    explicit ReconnectBackoff(double firstSeconds = kFirstSeconds, double longestSeconds = kLongestSeconds);

    // The connection ended or failed: the wait before the next try, in seconds.
    double failed();
    // The stream brought an event: the next failure waits the first wait again.
    void succeeded() { failuresInRow_ = 0; }
    // The server's retry field: the first wait from now on (at least a second, at most the ceiling).
    void setServerRetry(double seconds);
    int failuresInRow() const { return failuresInRow_; }

private:
    double first_;
    double longest_;
    int failuresInRow_ = 0;
};

}  // namespace rb
