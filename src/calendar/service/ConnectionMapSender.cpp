/*
 * Builds the whole exchange in memory, then sends it message by message over one connection. The
 * database handle lives in the connection's slot, but the messages are finished text, so sending
 * needs no table access. The calendar values are taken once, before the first send, and a change
 * during the waits does not reach this exchange.
 */
#include "calendar/service/ConnectionMapSender.h"

#include "calendar/year/CalendarFiles.h"
#include "calendar/year/CalendarState.h"
#include "calendar/modulemap/ConnectionMapTable.h"

#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "db/WorkspaceRegistry.h"

#include "net/Delivery.h"

#include "platform/engine/Database.h"

#include <QDebug>

#include <utility>

namespace cc::calendar {

namespace {

// MainZOTA as the connection's slot holds it for the exchange; the next open
// in the slot replaces it.
struct CalendarSlotDatabase {
    db::DatabasePtr database;
};

} // namespace

std::optional<std::vector<OutgoingMessage>> connectionMapMessages(net::Connection &connection)
{
    db::DatabasePtr &held = connection.slotState<CalendarSlotDatabase>().database;
    // The slot is emptied before the open, so a failed open leaves it null instead of holding the
    // earlier handle. As held refers to the slot itself, the assignment below stores the new
    // handle there.
    const db::ReplacedHandle replaced{std::exchange(held, nullptr)};
    std::optional<std::vector<ConnectionMapRow>> moduleMap;
    std::optional<std::vector<RegistrationRow>> registrations;
    try {
        held = openMainFamilyFile(db::databasePath(db::DbFile::Main),
                                  QLatin1String(db::kMainZotaWorkspace));
        moduleMap = readConnectionMap(*held);
        registrations = db::readRegistrations(*held);
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Module map not sent: %1").arg(QString::fromLocal8Bit(error.what()));
        return std::nullopt;
    }
    // A map without a value ends the exchange, whereas registrations without one are sent as an
    // empty list.
    if (!moduleMap)
        return std::nullopt;
    const CalendarState &state = calendarState();
    const CalendarBlock block =
        CalendarBlock::of(state.workingDate, state.values, state.closing.instructionToCloseReport);
    return connectionMapExchange(*moduleMap, registrations.value_or(std::vector<RegistrationRow>{}), block);
}

// The connection pointer is taken by value, so the coroutine frame keeps it across the waits.
QCoro::Task<> SendConnectionMap(net::ConnectionPtr connection)
{
    const std::optional<std::vector<OutgoingMessage>> messages = connectionMapMessages(*connection);
    if (!messages)
        co_return;
    for (const OutgoingMessage &message : *messages) {
        if (!message.awaitsAcknowledgement) {
            co_await net::singleSend(connection, message.text);
            continue;
        }
        const int acknowledgement =
            co_await net::acknowledgedSend(connection, message.text, net::Watchdog::None, kMapAcknowledgement);
        // Any result other than Done stops the exchange: if the module map is not acknowledged,
        // neither the registrations nor the calendar block goes out.
        if (acknowledgement != net::FlagValue::Done)
            co_return;
    }
}

} // namespace cc::calendar
