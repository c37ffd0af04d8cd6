// Every statement on the customer table (ServerMasterCustomer + data suffix),
// the general row of each customer. Codes reach SQL as bound parameters; text
// compares as the engine compares it (letter case and trailing blanks do not
// count). Every function raises the engine's DbError when the table cannot be
// read or written; the writers run inside their caller's write step.
#pragma once

#include "db/RowCopy.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::customers {

// One general row. Whole-number columns are held as numbers: the engine rounds
// them half to even as they are stored.
struct Customer {
    QString code;
    QString name;
    QString address1;
    QString address2;
    QString city;
    QString region;
    QString country;
    QString zip;
    QString phone1;
    QString phone2;
    QString fax;
    QString emailAddress;
    QString webAddress;
    QString contactPerson;
    QString position;
    QString homePhone;
    QString mobilePhone;
    double creditTerm = 0;
    double creditLimit = 0;
    QString bankName;
    QString account1;
    QString account2;
    QString coaCode;
    QString coaName;
    double dailyCC = 0;
    double dailyIntervalCC = 0;
    double weeklyCC = 0;
    double weeklyIntervalCC = 0;
    double monthlyCC = 0;
    double monthlyIntervalCC = 0;
    QDate lastDateCallCycle;
    double dailyCollectCycle = 0;
    double dailyIntervalCollectCycle = 0;
    double weeklyCollectCycle = 0;
    double weeklyIntervalCollectCycle = 0;
    double monthlyCollectCycle = 0;
    double monthlyIntervalCollectCycle = 0;
    QDate lastDateCollection;
    QString underSubRouteCode;
    QString handleBySalesman;
    QString handleByCollector;
    QString handleByDeliveryMan;
    QString outletType;
    double creditRemains = 0;
    double activateAssignCapability = 0;
    double recordStatus = 0;
    QString secondCC1;
    QString secondCC2;
    QString secondCC3;
    QString groupCode;
    QString division;
    QString userId;
    double statusCust = 0;
    QDate lastUpdate;
};

QString customerTableName();
const cc::db::RowCopy<Customer> &customerColumns();

// `AddSecondCallCycleColumns`: a table of the older shape (without SecondCC1)
// gains SecondCC1 to SecondCC3 as the layout declares them. Nothing happens to
// a table that has them or to a missing table.
void AddSecondCallCycleColumns(cc::engine::Database &db);

// The general row of `code`; nothing when there is none (also without a table).
std::optional<Customer> findCustomer(cc::engine::Database &db, const QString &code);

// Inserts or updates the general row of `customer.code` (the table is created
// when missing); texts are cut to their columns.
void writeCustomer(cc::engine::Database &db, Customer customer);
// Deletes the general row; true when one went.
bool deleteCustomer(cc::engine::Database &db, const QString &code);
// The true number of customer rows (0 without a table).
qsizetype customerCount(cc::engine::Database &db);

// The general rows of a customer group, in Code order; nothing when the table
// cannot be read (a missing table, or one without GroupCode).
std::optional<std::vector<Customer>> customersOfGroup(cc::engine::Database &db, const QString &groupCode);
// Whether a general row names the division in Division (false when the table
// cannot be read).
bool customersUseDivision(cc::engine::Database &db, const QString &division);
// The rows whose Division is not "$general$" (letter case not counted), in
// stored order; nothing when the table cannot be read.
std::optional<std::vector<Customer>> divisionCustomers(cc::engine::Database &db);
// Sets Division of the customer's row (the first one of the code).
void setCustomerDivision(cc::engine::Database &db, const QString &code, const QString &division);
// Makes the customer's row general (Division "$general$") when its Division
// names `division` (letter case not counted); true when it did, false also
// without a table. A row already general keeps its Division as it is.
bool dropCustomerDivision(cc::engine::Database &db, const QString &code, const QString &division);
// Writes the three secondary sub-route columns of the customer's row; false
// when there is no such row (or no table).
bool writeCustomerSecondCC(cc::engine::Database &db, const QString &code, const QString &secondCC1,
                           const QString &secondCC2, const QString &secondCC3);

} // namespace cc::master::customers
