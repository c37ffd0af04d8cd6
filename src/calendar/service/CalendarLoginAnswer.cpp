/*
 * Answers a log-in in two stages: the tables are read and the identity judged, then, if it passes,
 * the calendar position is computed and put into the reply. The verdict starts as a refusal, so an
 * engine error during the first stage gives the same answer as an unknown identity.
 */
#include "calendar/service/CalendarLoginAnswer.h"

#include "calendar/year/CalendarLoad.h"
#include "calendar/year/CalendarState.h"
#include "calendar/CalendarWireTexts.h"
#include "calendar/service/LoginVerdict.h"
#include "calendar/modulemap/ConnectionMapTable.h"
#include "calendar/service/PositionReply.h"

#include "db/DatabaseHandles.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/os/SystemCalls.h"

#include <QDebug>

namespace cc::calendar {

namespace {

// The request is taken by value so that the coroutine owns it while suspended.
QCoro::Task<LoginVerdict> checkAgainstTables(ServiceRequest request)
{
    const SetupRead setup = co_await ReadMasterComputerSetup();
    if (setup != SetupRead::Read)
        co_return LoginVerdict::IdentityRefused;
    // The set-up read above opens the database behind this handle, so it has to come first.
    engine::Database &db = *db::programDatabases().SetupDatabase;
    const std::optional<std::vector<ConnectionMapRow>> moduleMap = readConnectionMap(db);
    // A map without a value becomes an empty one, whose blank passwords match nothing. A mode 1
    // identity can still pass, unless its log-in also has to claim a link password.
    const LinkTables links = LinkTables::fromConnectionMap(moduleMap.value_or(std::vector<ConnectionMapRow>{}));
    co_return checkCalendarLogin(request, calendarState().setup, links, db::readRegistrations(db));
}

} // namespace

QCoro::Task<LoginAnswer> answerCalendarLogin(ServiceRequest request)
{
    LoginVerdict verdict = LoginVerdict::IdentityRefused;
    try {
        verdict = co_await checkAgainstTables(request);
    } catch (const engine::DbError &error) {
        qWarning().noquote() << QStringLiteral("Calendar log-in refused, set-up not readable: %1")
                                    .arg(error.description());
    }
    if (verdict != LoginVerdict::PositionReply)
        co_return LoginAnswer{refusalText(verdict), false};

    // The position must be found before the reply is built, since the reply takes it from the
    // shared state.
    co_await FindCalenderPosition();
    const CalendarState &state = calendarState();
    const AcceptedPosition accepted{state.values.position, state.setup.values.locationName, state.workingDate,
                                    os::ProgramClock::time()};
    LoginAnswer answer;
    answer.reply = positionReply(accepted);
    // The verdict alone does not settle acceptance: the reply may report that there is no
    // position, so its prefix decides.
    answer.accepted = answer.reply.startsWith(wire::kAccepted);
    co_return answer;
}

} // namespace cc::calendar
