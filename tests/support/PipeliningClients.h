// Clients that pipeline: each sends all its request frames at once, in
// writes of a given size (whole, or a few bytes at a time, as a slow or
// small-buffered client does), optionally ends its side (a half-close), and
// reads every reply (as it comes, or slowly), all of them at the same time, each on a thread of its
// own. What each read comes back as the replies' texts, in the order they
// came, and whether and when the server closed the connection.
#pragma once

#include "support/WhileItWorks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cc::test {

struct PipelinedPlan {
    std::vector<std::string> frames; // the request frames, in order
    std::size_t split = 0;           // bytes per write; 0: everything in one write
    bool halfClose = true;           // ends its side once everything is sent
    // A slow reader: at most this many bytes per read (0: all there is), a
    // pause after each read, and a receive buffer of this size (0: the
    // system's), so that the server's replies wait on its side.
    std::size_t readChunk = 0;
    int readPauseMs = 0;
    int receiveBuffer = 0;
};

struct PipelinedOutcome {
    // The text of every reply (behind the version tag; a refusal's text as
    // it stands), in the order read.
    std::vector<std::string> replies;
    bool closedByServer = false;  // the server ended the connection (end of stream or reset)
    bool reset = false;           // ... with a reset
    double lastReplyAt = 0;       // seconds from the start to the last reply
    double closedAt = 0;          // ... to the server's close
};

// Runs every plan at once against the loopback port and returns when each
// client is done: a half-closing one once the server closed its connection,
// another once it has read a reply for each of its frames (it then closes
// itself); or once the server idles (WhileItWorks.h) while no client sends
// or reads.
std::vector<PipelinedOutcome> runPipelined(std::uint16_t port, const std::vector<PipelinedPlan> &plans,
                                           const WorkingProcess &server);

// The connections the server still holds on the port (of every process in
// this network namespace: accepted sockets whose local port is `port`, open
// in a process, not the listener).
int serverConnectionsOn(std::uint16_t port);

} // namespace cc::test
