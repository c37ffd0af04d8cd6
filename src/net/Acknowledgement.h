// The handler of an acknowledgement or stop text: it only moves a wait flag of its own
// connection, so that the sender waiting there goes on (1), stops (5) or reads the
// value; nothing is sent.
#pragma once

#include "net/DispatchTable.h"
#include "net/WaitFlags.h"

namespace cc::net {

CommandHandler acknowledge(WaitFlag flag, int value);

// The entry of such a text in a command table, marked with the flag it moves, so
// that the wait on that flag takes it ahead of the requests waiting in the line.
CommandEntry acknowledgementEntry(QString command, WaitFlag flag, int value);

} // namespace cc::net
