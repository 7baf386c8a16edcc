#pragma once
// Where the outcomes of stored writes go back to the thread that submitted them. A writer thread
// hands each thread all of its writes in a committed batch in one call, rather than one call per
// write, and the `done` callbacks then run on that thread: building and sending the replies is
// spread over the submitting threads instead of queuing on the one writer.
#include <functional>
#include <vector>

#include "store/WriteOps.h"

namespace rbserver {

class OutcomeSink {
public:
    struct Outcome {
        std::function<void(bool stored)> done;
        bool stored = false;
        // The write itself: its memory is freed by the thread that made it, which costs less than
        // freeing it on the writer.
        WriteOp write;
    };
    // Called on a writer thread; runs every `done` later on the sink's own thread.
    virtual void take(std::vector<Outcome>&& outcomes) = 0;

protected:
    ~OutcomeSink() = default;
};

}  // namespace rbserver
