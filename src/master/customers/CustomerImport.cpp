/*
 * Saves imported customer rows on a database slot that the imports share, through the record saves
 * of CustomerSave and CustomerTaxTable. A customer or division record loses its command prefix, is
 * checked by refusalOf before a database is opened, and is written as one step whose commit ticket
 * goes back in a WrittenStep. The two AcceptCustData functions wrap that step in replyOnceStored,
 * while the tax import waits for its own commit. The reader storedCustomerRecord goes the other
 * way and lays a stored customer out as a record the save can read.
 */
#include "master/customers/CustomerImport.h"

#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/customers/CustomerFind.h"
#include "master/customers/CustomerRecords.h"
#include "master/customers/CustomerTable.h"
#include "master/customers/CustomerTaxTable.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <QDebug>

#include <exception>

namespace cc::master::customers {

namespace {

constexpr int kCommandLength = 16; // "@@ADDCUSTOMERS@@"

// The import's own slot (the windows run one import at a time).
db::SlotDatabases &importSlot()
{
    // Built on first use and kept until the program ends, so one import after another works on the
    // same slot.
    static db::SlotDatabases slot;
    return slot;
}

void warnOfFailedStep(const QString &stepName, const QString &reason)
{
    qWarning().noquote() << QStringLiteral("customer import: %1 failed: %2").arg(stepName, reason);
}

// Opens the current database and runs the writes as one step, ended without
// waiting for its commit: the commit's ticket; nothing when nothing was written.
QCoro::Task<std::optional<cc::engine::CommitTicket>> writeImportRow(QString stepName,
                                                                   std::function<void(cc::engine::Database &)> writes)
{
    // Opening, writing and ending share one handler: a failure in any of them is logged and
    // answered with nullopt, and nothing is thrown to the caller.
    try {
        const db::DatabasePtr database =
            co_await db::openSlotDatabase(importSlot(), db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
        // Nothing suspends the coroutine between here and end(), so the writes of one row run in
        // one go.
        cc::engine::WriteStep step(stepName);
        writes(*database);
        co_return step.end();
    } catch (const std::exception &error) {
        // a step not ended undoes its writes
        warnOfFailedStep(stepName, QString::fromLocal8Bit(error.what()));
    }
    co_return std::nullopt;
}

// The same, waiting for the commit; true once stored.
QCoro::Task<bool> storeImportRow(QString stepName, std::function<void(cc::engine::Database &)> writes)
{
    const std::optional<cc::engine::CommitTicket> written = co_await writeImportRow(stepName, std::move(writes));
    if (!written)
        co_return false;
    // The commit can still fail after the step has ended without error, so waiting for the ticket
    // needs a handler of its own.
    try {
        co_await *written;
    } catch (const std::exception &error) {
        warnOfFailedStep(stepName, QString::fromLocal8Bit(error.what()));
        co_return false;
    }
    co_return true;
}

} // namespace

QCoro::Task<db::WrittenStep> handOverImportedCustomer(QString record, QString importStatus, ImportServices services)
{
    // The record proper starts at offset 16, right behind the command. The `true` marks an import,
    // which makes SaveCustomerRecord stop at an existing code unless the status contains "OK2".
    const SaveRequest request{record.mid(kCommandLength), true, importStatus, services.workingDate()};
    if (refusalOf(request.record))
        co_return db::WrittenStep{};
    // The lambda fills `result` by reference. That holds because this coroutine stays suspended,
    // with its locals alive, until writeImportRow has finished.
    SaveResult result;
    const std::optional<cc::engine::CommitTicket> written =
        co_await writeImportRow(QStringLiteral("AcceptCustDataFromImportFacility"), [&](cc::engine::Database &db) {
            result = SaveCustomerRecord(db, request, services.counters);
        });
    if (!written)
        co_return db::WrittenStep{};
    co_return db::WrittenStep{result.outcome == SaveOutcome::Exists ? kImportExist.toString() : importStatus, *written};
}

QCoro::Task<db::WrittenStep> handOverImportedDivisionRow(QString record, ImportServices services)
{
    const SaveRequest request{record.mid(kCommandLength), true, QString(), services.workingDate()};
    // SaveMultiCreditLimitRecord does not check the record itself, so a blank code or division has
    // to be turned away here.
    if (refusalOf(request.record))
        co_return db::WrittenStep{};
    bool added = false;
    const std::optional<cc::engine::CommitTicket> written = co_await writeImportRow(
        QStringLiteral("AcceptCustDataFromImportFacilityToMultiCycle"),
        [&](cc::engine::Database &db) { added = SaveMultiCreditLimitRecord(db, request, services.counters); });
    if (!written)
        co_return db::WrittenStep{};
    co_return db::WrittenStep{added ? kImportSaved.toString() : kImportExist.toString(), *written};
}

QCoro::Task<std::optional<QString>> AcceptCustDataFromImportFacility(QString record, QString importStatus,
                                                                     ImportServices services)
{
    co_return co_await db::replyOnceStored(
        co_await handOverImportedCustomer(std::move(record), std::move(importStatus), std::move(services)));
}

QCoro::Task<std::optional<QString>> AcceptCustDataFromImportFacilityToMultiCycle(QString record,
                                                                                 ImportServices services)
{
    co_return co_await db::replyOnceStored(co_await handOverImportedDivisionRow(std::move(record), std::move(services)));
}

std::optional<QString> storedCustomerRecord(cc::engine::Database &db, const QString &code)
{
    const std::optional<Customer> stored = findCustomer(db, code);
    if (!stored)
        return std::nullopt;
    const Customer &c = *stored;
    // Only the first 1160 characters of findBlock are laid out like the save's record. Its last 40
    // hold CreditRemains and ActivateAssignCapability, where the record has an unread field and
    // PreviousOutletType, so they are cut off and the tail is set field by field.
    cc::text::FixedRecord record(kCustomerRecordFields, findBlock(c).left(kCommonBlockLength));
    record.set("PreviousOutletType", c.outletType);
    record.set("PreviousSalesman", c.handleBySalesman);
    // An import that then changes UnderSubRouteCode leaves the old sub-route here, and the save
    // takes the customer out of that visit order. Saved unchanged, the two are equal and nothing
    // is removed.
    record.set("PreviousSubRoute", c.underSubRouteCode);
    record.set("ActivateAssignCapability", cc::text::strTrimmed(c.activateAssignCapability));
    record.set("SecondCC1", c.secondCC1);
    record.set("SecondCC2", c.secondCC2);
    record.set("SecondCC3", c.secondCC3);
    record.set("GroupCode", c.groupCode);
    // The save reads the monthly cycle at 2241 and the daily cycle behind a
    // switch at 2242.
    record.set("Flag1", cc::text::strTrimmed(c.monthlyCC));
    // The save stores the daily count as 0 when the switch is off, so the count alone tells how
    // the switch stood: 3 gives "1" and "3", 0 gives "0" and "0".
    record.set("Flag2", c.dailyCC != 0 ? u"1" : u"0");
    record.set("Count", cc::text::strTrimmed(c.dailyCC));
    record.set("Interval", cc::text::strTrimmed(c.dailyIntervalCC));
    record.set("Division", c.division);
    return record.text();
}

QCoro::Task<bool> AcceptTaxCustDataFromImportFacility(QString record)
{
    // The first 20 characters are the code and the rest the tax properties. A blank code ends the
    // call before a database is opened.
    const QString code = cc::text::trimBlanks(QStringView(record).left(kImportCodeWidth));
    const QString properties = record.mid(kImportCodeWidth);
    if (code.isEmpty())
        co_return false;
    const bool stored = co_await storeImportRow(
        QStringLiteral("AcceptTaxCustDataFromImportFacility"),
        [&](cc::engine::Database &db) { SaveCustomerTaxProperties(db, code, properties); });
    co_return stored;
}

} // namespace cc::master::customers
