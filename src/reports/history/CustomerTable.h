// The history listings' look-ups of an outlet among the customers
// (ServerMasterCustomer + suffix in the current database): the code compared
// trimmed and in capitals.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::os {
class TurnTaking;
}

namespace cc::reports::history {

// The customer's Name as stored (empty when it holds none); nothing when no
// customer has the code or the table is missing.
std::optional<QString> customerName(cc::engine::Database &current, const QString &outletCode);

// The customer's address and telephone values as stored (empty where none);
// nothing when no customer has the code or the table is missing.
struct CustomerContact {
    QString name, address1, address2, city, region, country, zip, phone1, phone2, fax;
};
std::optional<CustomerContact> customerContact(cc::engine::Database &current, const QString &outletCode);

// The customers whose Code equals `field` in capitals, or matches it as a LIKE
// pattern when it holds a "*", in Code order, with their Name as stored; nothing
// when the table cannot be read. A pattern's customers are read a page at a
// time, in statements short enough that another program waiting to write to the
// file gets in between them. What it writes meanwhile counts from the next page
// on: no code is listed twice and the order holds; a customer it adds is listed
// and one it deletes is not where the code comes after the pages read already (a
// changed code counts as the old code deleted and the new one added); a customer
// is listed with the Name its page read.
struct ListedCustomer {
    QString code, name;
};
// Between a pattern's pages it offers other requests their turn (os::TurnTaking):
// a pattern over a large site's customers is read in some hundred pages. Once
// the program ends (turns.stopped()) it stops with the customers read so far.
QCoro::Task<std::optional<std::vector<ListedCustomer>>> customersMatching(cc::engine::Database &current,
                                                                         QString field, cc::os::TurnTaking &turns);

} // namespace cc::reports::history
