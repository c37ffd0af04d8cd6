// Every statement on the signature properties (MasterSignatureProperties +
// data suffix): one row per customer with the customer ID and the user ID of
// each of its four signatures. Values reach SQL as bound parameters; the
// writer runs inside its caller's write step.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::master::customerextras {

inline constexpr int kSignatures = 4;

struct SignatureProperties {
    std::array<QString, kSignatures> customerId; // signature 1 at index 0
    std::array<QString, kSignatures> userId;
};

// The customer's row (the last one when there are several); nothing without
// one or without a table.
std::optional<SignatureProperties> findSignatureProperties(cc::engine::Database &db, const QString &customerCode);

// Creates the row of the customer or edits it, setting the IDs of signature
// `number` (1-4); the table is created when missing.
void saveSignatureProperties(cc::engine::Database &db, const QString &customerCode, int number,
                             const QString &customerId, const QString &userId);

} // namespace cc::master::customerextras
