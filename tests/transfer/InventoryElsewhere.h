// The inventory module as another program: a fake module that lives in a
// thread of its own, so that it answers while the test's own thread waits (for
// a window it drives, for a process), and answers every item as found, with
// the description "Item" and nothing else; or, made silent, answers nothing
// (a module too busy to answer within the wait).
#pragma once

#include "transfer/TransferFixture.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

namespace cc::transfer::test {

class InventoryElsewhere {
public:
    enum class Answers { EveryItemFound, Nothing };

    explicit InventoryElsewhere(Answers answers = Answers::EveryItemFound)
    {
        context_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &context_,
            [this, answers] {
                module_ = std::make_unique<FakeModule>([this, answers](const QString &) {
                    ++asked_;
                    if (answers == Answers::Nothing)
                        return QByteArray();
                    return FakeModule::reply(QStringLiteral("@@FoundItem@@") + QString(24, u' ')
                                             + QStringLiteral("Item").leftJustified(50));
                });
                link_ = module_->link();
            },
            Qt::BlockingQueuedConnection);
    }
    ~InventoryElsewhere()
    {
        QMetaObject::invokeMethod(&context_, [this] { module_.reset(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    InventoryElsewhere(const InventoryElsewhere &) = delete;
    InventoryElsewhere &operator=(const InventoryElsewhere &) = delete;

    PeerLink link() const { return link_; }
    // The items asked about so far.
    int asked() const { return asked_; }

private:
    QThread thread_;
    QObject context_;
    std::unique_ptr<FakeModule> module_;
    PeerLink link_;
    std::atomic<int> asked_{0};
};

} // namespace cc::transfer::test
