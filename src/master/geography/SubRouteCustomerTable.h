// The statements of the geography side and the visit-order senders on the
// customer table (ServerMasterCustomer + data suffix): a sub-route's customers,
// one customer by code, the customers a salesman change hands over, and the
// customer count of a node. Codes reach SQL as bound parameters. Every function
// raises the engine's DbError when the table cannot be read or written; a
// missing table holds no customer.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::geography {

// The columns of a customer that a sub-route's lists carry.
struct SubRouteCustomer {
    QString code;
    QString name;
    QString address1;
    QString address2;
    QString city;
    QString region;
    QString phone1;
    QString contactPerson;
    QString position;
    QString mobilePhone;
    int creditTerm = 0;
    double creditLimit = 0;
    double creditRemains = 0;
    QString outletType;
};

QString customerTableName();

// The customer of `code`; nothing when there is none.
std::optional<SubRouteCustomer> findSubRouteCustomer(engine::Database &db, const QString &code);
// Every customer whose UnderSubRouteCode is `subRoute`, in Code order.
std::vector<SubRouteCustomer> customersOfSubRoute(engine::Database &db, const QString &subRoute);
// The number of customers whose UnderSubRouteCode is `code`.
int countCustomersUnder(engine::Database &db, const QString &code);

// A customer of the sub-route handled by `salesman`, both codes read as the
// open-outlet counters read them (a customer of " SR3" handled by " S5" is
// one of SR3's handled by S5): its code and its outlet type as stored.
struct HandedCustomer {
    QString code;
    QString outletType;
};
std::vector<HandedCustomer> customersOfSalesman(engine::Database &db, const QString &subRoute,
                                                const QString &salesman);
// HandleBySalesman := `salesman` on the customer of `code` in the sub-route
// (read as above).
void setCustomerSalesman(engine::Database &db, const QString &code, const QString &subRoute,
                         const QString &salesman);

} // namespace cc::master::geography
