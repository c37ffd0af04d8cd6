// Watches which entries of a dispatch table run: the spy's copy of the table has
// every entry that has a handler wrapped so that the entry's index is noted (from
// the server thread) before its handler runs; serve with spy.table(). Entries
// without a handler are left alone; their "Not available." answer names them.
#pragma once

#include "net/DispatchTable.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <memory>
#include <mutex>
#include <vector>

namespace cc::test {

class DispatchSpy {
public:
    explicit DispatchSpy(const cc::net::DispatchTable &table)
        : table_(std::make_shared<cc::net::DispatchTable>(table)), hits_(std::make_shared<Hits>())
    {
        for (int i = 0; i < table_->size(); ++i) {
            cc::net::CommandHandler original = table_->entry(i).handler;
            if (!original)
                continue;
            table_->setHandlerAt(i, [i, original, hits = hits_](cc::net::ConnectionPtr c, QString text) {
                hits->add(i);
                return original(std::move(c), std::move(text));
            });
        }
    }

    // The entries that ran since the last call, by command text; waits up to the time
    // until at least `atLeast` have run.
    QStringList take(int atLeast = 0, int timeoutMs = 2000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (hits_->count() < atLeast && !deadline.hasExpired())
            QThread::msleep(5);
        QStringList commands;
        for (int index : hits_->take()) {
            commands << table_->entry(index).command;
            everRan_.push_back(index);
        }
        return commands;
    }

    const std::vector<int> &everRan() const { return everRan_; }
    // The table to serve with.
    cc::net::DispatchTablePtr table() const { return table_; }

private:
    struct Hits {
        std::mutex mutex;
        std::vector<int> indexes;
        void add(int i)
        {
            std::lock_guard lock(mutex);
            indexes.push_back(i);
        }
        int count()
        {
            std::lock_guard lock(mutex);
            return int(indexes.size());
        }
        std::vector<int> take()
        {
            std::lock_guard lock(mutex);
            return std::exchange(indexes, {});
        }
    };

    std::shared_ptr<cc::net::DispatchTable> table_;
    std::shared_ptr<Hits> hits_;
    std::vector<int> everRan_;
};

} // namespace cc::test
