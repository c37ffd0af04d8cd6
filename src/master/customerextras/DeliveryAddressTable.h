// Every statement on the delivery addresses (DeliveryAddress + data suffix):
// one row per customer, its fields laid out as the 330-character delivery
// address record (DeliveryAddressRecords.h). Values reach SQL as bound
// parameters; the writer runs inside its caller's write step.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::master::customerextras {

inline constexpr int kDeliveryAddressColumns = 12;

// The columns in record order, CustomerCode first.
using DeliveryAddress = std::array<QString, kDeliveryAddressColumns>;

// The customer's first row; nothing without one or without a table.
std::optional<DeliveryAddress> findDeliveryAddress(cc::engine::Database &db, const QString &customerCode);

// Edits the customer's first row or adds one; the table is created when missing.
void saveDeliveryAddress(cc::engine::Database &db, const DeliveryAddress &address);

} // namespace cc::master::customerextras
