#include "master/geography/GeographyInstall.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "master/geography/AccessDateTable.h"

namespace cc::master::geography {

using namespace cc::net;
using namespace cc::clientsvc;

namespace {

CommandHandler fileDateTime(QString (*table)())
{
    return [table](ConnectionPtr connection, QString) { return SendFileDateTime(std::move(connection), table()); };
}

QString customersAccessDateTable()
{
    return accessDateTableName(schema::AccessDate::Customers);
}

} // namespace

void installGeography(ClientModuleDispatch &clientModule, GeographyServices services)
{
    install(clientModule, kFINDGeography, FINDGeography);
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
}

} // namespace cc::master::geography
