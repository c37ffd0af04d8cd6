// The reads of the customer list senders on the customers' general rows
// (ServerMasterCustomer with the data suffix) and division rows
// (ServerMasterCustomerMultiCreditLimitETC). Values reach SQL bound; a prefix
// goes into LIKE followed by "*", the client's own pattern characters (* ? #)
// keeping their meaning. Text compares as the engine compares it (letter case
// and trailing blanks do not count). A table that cannot be read raises the
// engine's DbError.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::customerlists {

struct ListedCustomer {
    QString code;
    QString name;
    QString address1;
    QString outletType;
    QVariant recordStatus; // Null stays Null
    int capability = 0;    // ActivateAssignCapability
};

// General rows in Code order, at most `limit`: all, by code prefix, and with a
// salesman only the customers of no division ("$General$") he handles.
std::vector<ListedCustomer> customersByCode(engine::Database &db, const QString &prefix,
                                            const std::optional<QString> &salesman, int limit);

// The general row of a code; nothing when there is none.
std::optional<ListedCustomer> generalRow(engine::Database &db, const QString &code);

// The customer codes of the division rows of a division in Code order; salesman
// "*" stands for any salesman, an empty prefix for any code.
std::vector<QString> divisionCustomerCodes(engine::Database &db, const QString &division, const QString &salesman,
                                           const QString &prefix);

// The hierarchy selections: 0 by salesman, 1 by sub-route (with the outlet
// type), 2 by outlet type alone (general rows only).
enum class HierarchyMode { Salesman = 0, SubRoute = 1, OutletType = 2 };
std::vector<ListedCustomer> hierarchyCustomers(engine::Database &db, HierarchyMode mode, const QString &key,
                                               const QString &outletType);
std::vector<QString> hierarchyDivisionCodes(engine::Database &db, HierarchyMode mode, const QString &key,
                                            const QString &outletType);

// General rows by name prefix in Name order; with a division, only its customers.
std::vector<ListedCustomer> customersByName(engine::Database &db, const QString &prefix,
                                            const std::optional<QString> &division);

// Whether the customer has a division row in the division.
bool hasDivisionRow(engine::Database &db, const QString &code, const QString &division);

} // namespace cc::master::customerlists
