// What the pending-order senders look up of a line's customer and salesman in the
// current database: ServerMasterCustomer, ServerMasterManPower and DeliveryAddress
// (each + suffix). A missing table, or no row for the code, is nothing; a customer
// or salesman look-up that fails otherwise gives a blank name (and a blank
// listing customer), never a failure of the request.
#pragma once

#include "orders/PendingOrderRecords.h"

#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::orders {

std::optional<QString> customerName(engine::Database &current, const QString &code);
std::optional<ListingCustomer> listingCustomer(engine::Database &current, const QString &code);
std::optional<QString> salesmanName(engine::Database &current, const QString &code);
std::optional<DeliveryAddress> deliveryAddress(engine::Database &current, const QString &customerCode);

} // namespace cc::orders
