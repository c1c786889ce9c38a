#pragma once
// Standard output and error that keep why a write failed: a line lost (a full disk, a file-size
// limit, a reader that went away) is told with its reason before the program ends, and fails the
// command. The signals such a write raises (SIGXFSZ, SIGPIPE) are caught, so that the write fails
// instead of the program ending at once, perhaps while the analyzer is energised; caught, not
// ignored, so that a program started gets their defaults again.
namespace app {

class StandardStreams final {
public:
    // stdout and stderr write through streams that note a failed write, for the life of the object.
    StandardStreams();
    ~StandardStreams();
    StandardStreams(const StandardStreams&) = delete;
    StandardStreams& operator=(const StandardStreams&) = delete;

    // Flushes them; false, with the reason on standard error, when a line was lost.
    bool kept();
};

}  // namespace app
