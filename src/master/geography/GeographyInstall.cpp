/*
 * Binds each geography command of the client module to the coroutine that answers it. Handlers
 * that need only the connection and the text are installed as they are; the others are wrapped in
 * lambdas that add the services, an access-date table name or a sub-route code cut from the text.
 * Nothing is queried here: the wrappers do their work when a command arrives.
 */
#include "master/geography/GeographyInstall.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "master/geography/AccessDateTable.h"
#include "master/geography/GeographyListSenders.h"
#include "master/geography/SequenceSenders.h"
#include "platform/text/Padding.h"

namespace cc::master::geography {

using namespace cc::net;
using namespace cc::clientsvc;

namespace {

// Keeps the function rather than its result, so the table name is worked out anew for each
// request. The command text is ignored.
CommandHandler fileDateTime(QString (*table)())
{
    return [table](ConnectionPtr connection, QString) { return SendFileDateTime(std::move(connection), table()); };
}

// A sender of one sub-route, its code cut from the command text behind the
// command: to the end, or `width` characters.
CommandHandler subRouteSender(QCoro::Task<> (*sender)(ConnectionPtr, QString), QStringView command, int width = -1)
{
    // Only the length of the command is captured, not the view. With a command of 30 characters
    // and a width of 20, the code is taken from offsets 30 to 49; a width of -1 makes `mid` run to
    // the end, and a text with nothing behind the command gives an empty code.
    const qsizetype from = command.size();
    return [sender, from, width](ConnectionPtr connection, QString text) {
        const QString subRoute = cc::text::trimBlanks(QStringView(text).mid(from, width));
        return sender(std::move(connection), subRoute);
    };
}

// `fileDateTime` takes a function without parameters, so the customers' table needs this wrapper
// to fix its argument.
QString customersAccessDateTable()
{
    return accessDateTableName(schema::AccessDate::Customers);
}

} // namespace

void installGeography(ClientModuleDispatch &clientModule, GeographyServices services)
{
    install(clientModule, kFINDGeography, FINDGeography);
    // The services are captured by value, so the handler stays usable after `installGeography` has
    // returned.
    install(clientModule, kADDGeography, [services](ConnectionPtr connection, QString text) {
        return ADDGeography(std::move(connection), std::move(text), services);
    });
    install(clientModule, kDELETEGeography, [services](ConnectionPtr connection, QString text) {
        return DELETEGeography(std::move(connection), std::move(text), services);
    });
    install(clientModule, kGeographicList_Request, [services](ConnectionPtr connection, QString) {
        return SendGeographyLastUpdate(std::move(connection), services);
    });
    install(clientModule, kGetDateFileCustomers, fileDateTime(customersAccessDateTable));
    install(clientModule, kGetDateFilePriceTypes, fileDateTime(priceTypesAccessDateTableName));
    install(clientModule, kGetDateFilePriceList, fileDateTime(priceListAccessDateTableName));
    // All these commands share one handler, which matches the text against its own command table
    // to learn level and sender. A new list command therefore needs an entry here and in
    // `kListCommands`.
    for (QStringView list : {kGetAllSubRoute, kGetAllSubRouteTurbo, kGetAllSub_Route, kGetAllSub_RouteTurbo, kGetAllArea,
                             kGetAllAreaTurbo, kGetAllDepo, kGetAllDepoTurbo, kGetAllStockPoint, kGetAllStockPointTurbo,
                             kGetAllRoute, kGetAllRouteTurbo})
        install(clientModule, list, GetAllGeography);
    install(clientModule, kGetTodaySubRouteSequenceTurbo,
            subRouteSender(SendTodaySubRouteSequenceTurbo, kGetTodaySubRouteSequenceTurbo));
    install(clientModule, kGetPrimarySubRouteListTurbo,
            subRouteSender(SendSubRouteCustomerListTurbo, kGetPrimarySubRouteListTurbo));
    install(clientModule, kGetTodaySubRouteSequence,
            subRouteSender(SendTodaySubRouteSequence, kGetTodaySubRouteSequence));
    // The only sender here with a width: whatever follows the 20 characters of the code is not
    // taken as part of it.
    install(clientModule, kGetOutletSequenceInSubRoute,
            subRouteSender(SendOutletSequenceInSubRoute, kGetOutletSequenceInSubRoute, 20));
}

} // namespace cc::master::geography
