// In-memory stand-ins for what the transaction service needs from the database: the
// module-test look-ups, the work-station registrations, the customer code list, and
// the posting transaction with its confirmation-number counter and the rows postings
// write. The module tests and the postings can be told to fail the way a database
// would (the failures of the registrations and the customer table are tested on the
// database files, tests/trnsvc/transaction_link_test.cpp). They are used from the
// server thread; tests read them after the exchange (or under the server's lock-step).
#pragma once

#include "trnsvc/PostingTransaction.h"
#include "trnsvc/TransactionServices.h"
#include "trnsvc/TrnsvcInstall.h"
#include "support/MemoryConfirmNumberStore.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

#include <stdexcept>

namespace cc::test {

class MemoryModuleTestData : public cc::trnsvc::ModuleTestData {
public:
    QStringList customers;
    QStringList internalCustomers;
    QHash<QString, QString> manPower; // code -> Stamp (a null QString: a null Stamp)
    bool failCustomers = false;
    bool failManPower = false;

    QCoro::Task<bool> customerExists(cc::net::Connection &, QString code) override
    {
        if (failCustomers)
            throw std::runtime_error("customer table cannot be read");
        co_return customers.contains(code);
    }
    QCoro::Task<bool> internalCustomerExists(cc::net::Connection &, QString code) override
    {
        if (failCustomers)
            throw std::runtime_error("internal customer table cannot be read");
        co_return internalCustomers.contains(code);
    }
    QCoro::Task<std::optional<QString>> manPowerStamp(cc::net::Connection &, QString code) override
    {
        if (failManPower)
            throw std::runtime_error("man-power table cannot be read");
        if (!manPower.contains(code))
            co_return std::nullopt;
        co_return manPower.value(code);
    }
};

// Names compare as the database compares text: without regard to case or trailing blanks.
class MemoryWorkstations : public cc::trnsvc::WorkstationRegistry {
public:
    QList<std::pair<QString, QString>> registrations; // name, password (first match counts)

    std::optional<QString> passwordOf(const QString &identity) override
    {
        for (const auto &[name, password] : registrations) {
            if (name.trimmed().compare(identity.trimmed(), Qt::CaseInsensitive) == 0)
                return password;
        }
        return std::nullopt;
    }
};

class MemoryCustomerCodes : public cc::trnsvc::CustomerCodeSource {
public:
    cc::trnsvc::CustomerList list;

    // A copy: co_return of the member would move it out.
    QCoro::Task<cc::trnsvc::CustomerList> readCustomers(cc::net::Connection &) override
    {
        co_return cc::trnsvc::CustomerList(list);
    }
};

// The stored state of the "database": the counter and the rows of committed postings.
struct MemoryPostingStore {
    MemoryConfirmNumberStore counter;
    QStringList rows;
    int commits = 0;
    bool failNextOpen = false;
    bool failNextCommit = false;
};

// A posting transaction: a copy of the counter and the rows written, stored on commit.
class MemoryPosting : public cc::trnsvc::PostingTransaction {
public:
    explicit MemoryPosting(MemoryPostingStore &store) : store_(store), counter_(store.counter)
    {
        // A failure the test asked for happens in this transaction only.
        store.counter.failNextRead = false;
        store.counter.failNextWrite = false;
    }

    void begin() override {}
    cc::trnsvc::ConfirmNumberStore &confirmNumbers() override { return counter_; }
    cc::engine::CommitTicket commit() override
    {
        if (store_.failNextCommit) {
            store_.failNextCommit = false;
            throw std::runtime_error("database is locked");
        }
        store_.counter.stored = counter_.stored;
        store_.counter.storedDate = counter_.storedDate;
        store_.rows += rows;
        ++store_.commits;
        return {};
    }

    QStringList rows; // written inside the transaction

private:
    MemoryPostingStore &store_;
    MemoryConfirmNumberStore counter_;
};

inline QCoro::Task<std::unique_ptr<cc::trnsvc::PostingTransaction>> openMemoryPostingOn(
    std::shared_ptr<MemoryPostingStore> store)
{
    if (store->failNextOpen) {
        store->failNextOpen = false;
        throw std::runtime_error("SvrSumCC cannot be opened");
    }
    co_return std::make_unique<MemoryPosting>(*store);
}

inline cc::trnsvc::OpenPostingTransaction openMemoryPosting(std::shared_ptr<MemoryPostingStore> store)
{
    return [store](cc::net::Connection &) { return openMemoryPostingOn(store); };
}

} // namespace cc::test
