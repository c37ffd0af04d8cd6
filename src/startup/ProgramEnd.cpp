#include "startup/ProgramEnd.h"

#include "calendar/service/MasterCalendarService.h"
#include "net/ClientLink.h"
#include "net/LingeringClose.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/WriteTurn.h"
#include "platform/os/FileCopy.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/TurnTaking.h"

#include <QCoreApplication>
#include <QEvent>

namespace cc::startup {

namespace {

// Rounds of posted calls the end delivers. A round delivers the calls posted
// before it began; what they post in turn (a request that ends wakes the
// close-all waiting for it) goes to the next. Every work woken at the end sees
// its connection, link or window gone, or the end itself, within a few.
constexpr int kEndRounds = 8;

} // namespace

void runProgramEnd(const std::function<void()> &closeWindows)
{
    // From here on no write step begins (engine/WriteStep.h): what the end
    // wakes below writes nothing, and the end itself writes through none.
    os::beginProgramEnd();
    engine::endWriteTurns();
    // No write step spans a turn of the loop, so none is open here: this
    // commit stores every step ended before the end began.
    engine::GroupCommit::commitIfIdle();
    net::lingerOnCloses();
    if (closeWindows)
        closeWindows();
    // The info-center's own service outlives the windows: its connections
    // close here too, gently, and not as the program's statics go.
    calendar::stopMasterCalendarService();
    net::ClientLink::closeAll();
    // The long works waiting for their turn unwind now: their connections are
    // gone, so what they leave unfinished reaches no one.
    os::endLongWorkTurns();
    // The worker's step in flight answers among the events delivered below,
    // so the copy that waits for it ends there instead of staying suspended
    // (or writing into the back-up after the next start has cleared it).
    os::waitForFileWorker();
    for (int round = 0; round < kEndRounds; ++round)
        QCoreApplication::sendPostedEvents();
    // Connections are given back through the event loop (deleteLater): the
    // last ones went with the windows and the requests just now; deleting
    // them closes their sockets and lets their files go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    net::finishLingering(net::kEndLinger);
    engine::GroupCommit::commitIfIdle();
    engine::Engine::instance().closeAll();
}

} // namespace cc::startup
