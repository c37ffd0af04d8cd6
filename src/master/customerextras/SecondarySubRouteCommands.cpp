/*
 * Both handlers bring their request to one layout of positions and hand it to saveSecondary, which
 * picks a reply in stages: an unreadable request or a blank customer is refused, an unchanged pair
 * is accepted with nothing written, and anything else runs as one write step. That step changes
 * the slot first, then takes the outlet out of the old visit order, then places it in the new one.
 * A database error in the slot change ends inside changeSlot, while one in the visit orders leaves
 * the step and reaches storeAndReply.
 */
#include "master/customerextras/SecondarySubRouteCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "master/customerextras/SecondarySlots.h"
#include "master/customers/CustomerTable.h"
#include "master/customers/DivisionRowTable.h"
#include "master/geography/SubRouteSequenceTable.h"
#include "net/Delivery.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Database.h"

namespace cc::master::customerextras {

using namespace cc::net;
using geography::SequenceMode;

namespace {

constexpr QStringView kAccepted = u"@@SaveOutletSequenceInSecondarySubRoute-Accepted@@";

// The slot change on the row the request names; a row that is not there, or
// an old table without the columns, keeps its slots.
void changeSlot(cc::engine::Database &db, const SecondaryRequest &request, bool multiDivision)
{
    // Another kind leaves the slots alone but is no error: the caller still moves the visit
    // orders.
    if (request.kind != kWriteSlot && request.kind != kEmptySlot)
        return;
    // For kind 5 the empty text is padded by setSlot to 20 blanks, which is what an empty slot
    // holds. For kind 4 with sub-route "A12" and position 7, the code fills the first 12
    // characters and the 7 goes into the last 8.
    const QString content =
        request.kind == kWriteSlot ? slotContent(request.newSubRoute, request.newPosition) : QString();
    try {
        if (multiDivision) {
            std::optional<customers::DivisionRow> row =
                customers::findDivisionRow(db, request.customer, request.division);
            if (!row)
                return;
            SecondarySlots slots = slotsOf(row->secondCC1, row->secondCC2, row->secondCC3);
            setSlot(slots, request.slot, content);
            // The whole division row is written back, so the new columns go into the row just read
            // and its other fields return as they were. The general row below has a writer for
            // these three columns alone.
            row->secondCC1 = slots.columns[0];
            row->secondCC2 = slots.columns[1];
            row->secondCC3 = slots.columns[2];
            customers::writeDivisionRow(db, *row);
        } else {
            const std::optional<customers::Customer> row = customers::findCustomer(db, request.customer);
            if (!row)
                return;
            SecondarySlots slots = slotsOf(row->secondCC1, row->secondCC2, row->secondCC3);
            setSlot(slots, request.slot, content);
            customers::writeCustomerSecondCC(db, request.customer, slots.columns[0], slots.columns[1],
                                             slots.columns[2]);
        }
    } catch (const cc::engine::DbError &) {
        // The row keeps its old slots; the visit orders are still moved.
    }
}

// `command` is a view and is used again after the waits, so it must refer to text that outlives
// the coroutine; both callers pass a constant.
QCoro::Task<> saveSecondary(ConnectionPtr connection, QStringView command, QString request, bool multiDivision,
                            ExtrasServices services)
{
    const std::optional<SecondaryRequest> read = readSecondaryRequest(request);
    // This reply stands when the old pair equals the new one, and then not even the slot is
    // written.
    QString reply = kAccepted.toString();
    if (!read) {
        reply = failureReply(*connection, command)(QStringLiteral("A position, the kind or the slot is not a whole number."));
    } else if (read->customer.isEmpty()) {
        // Without a customer a move would place a blank outlet in a visit order.
        reply = failureReply(*connection, command)(QStringLiteral("The request names no customer."));
    } else if (!read->unchanged) {
        const SecondaryRequest r = *read;
        // Taken once before the step, so that the removal and the placing carry the same date.
        const QDate workingDate = services.workingDate();
        const detail::Writes writes = [r, multiDivision, workingDate](cc::engine::Database &db) {
            changeSlot(db, r, multiDivision);
            // The removal must come before the placing: in a move within one sub-route, say from 3
            // to 7, the outlet is taken out before it is put in again. A blank sub-route on either
            // side skips that half, so an outlet can be only added or only removed.
            if (!r.oldSubRoute.isEmpty())
                geography::UpdateSubRouteSequence(
                    db, {r.customer, SequenceMode::Remove, r.oldPosition, r.oldSubRoute, workingDate});
            if (!r.newSubRoute.isEmpty())
                geography::UpdateSubRouteSequence(
                    db, {r.customer, SequenceMode::Place, r.newPosition, r.newSubRoute, workingDate});
        };
        reply = co_await storeAndReply(*connection, command, kAccepted.toString(), writes);
    }
    co_await standardReplyLoop(connection, reply, Watchdog::Find);
    connection->currentText.clear();
}

} // namespace

QCoro::Task<> SaveOutletSequenceInSecondarySubRoute(ConnectionPtr connection, QString text, ExtrasServices services)
{
    return saveSecondary(std::move(connection), clientsvc::kSaveOutletSequenceInSecondarySubRoute, std::move(text),
                         false, std::move(services));
}

QCoro::Task<> SaveMultiDivisionOutletSequenceInSecondarySubRoute(ConnectionPtr connection, QString text,
                                                                 ExtrasServices services)
{
    // Dropping 54 characters and putting 41 blanks in their place brings the first field from
    // position 55 to 42, where the reader expects it.
    return saveSecondary(std::move(connection), clientsvc::kSaveMultiDivisionOutletSequenceInSecondarySubRoute,
                         alignedMultiDivisionRequest(text), true, std::move(services));
}

} // namespace cc::master::customerextras
