// Every statement on the customers' bank guarantees (ServerMasterCustomerBG +
// data suffix): one row per customer (Code), division (GroupCode) and
// guarantee number (BGNumber); no index enforces the key, the first row found
// is the one used. Values reach SQL as bound parameters. The writers run
// inside their caller's write step and raise the engine's DbError when the
// table cannot be written.
#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::customers {

struct BankGuarantee {
    QString code;       // customer
    QString groupCode;  // division
    QString bgNumber;
    QString bgName;
    double amounted = 0;
    QDate receivedDate;
    QDate validThru;
    QString stamp;      // the working date of the last save, "dd mmm yyyy"
};

QString bankGuaranteeTableName();

// The guarantees of the customer in the division, by BGNumber compared as
// text; nothing when the table is missing or cannot be read.
std::optional<std::vector<BankGuarantee>> bankGuarantees(cc::engine::Database &db, const QString &code,
                                                         const QString &division);

struct ValidGuarantees {
    int count = 0;
    double total = 0;
};
// The guarantees of the customer in the division still valid on the working
// date (ValidThru on or after it); nothing when the table cannot be read.
std::optional<ValidGuarantees> validGuarantees(cc::engine::Database &db, const QString &code,
                                               const QString &division, const QDate &workingDate);

// Inserts or updates the guarantee of its key; the table is created when missing.
void saveBankGuarantee(cc::engine::Database &db, const BankGuarantee &guarantee);
// Deletes the first guarantee of the key; true when one went (false also
// without a table).
bool deleteBankGuarantee(cc::engine::Database &db, const QString &code, const QString &division,
                         const QString &bgNumber);

} // namespace cc::master::customers
