// The inventory module as another program: a fake module that lives in a
// thread of its own, so that it answers while the test's own thread waits (for
// a window it drives, for a process), and answers every item as found, with
// the description "Item" and nothing else.
#pragma once

#include "transfer/TransferFixture.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <memory>

namespace cc::transfer::test {

class InventoryElsewhere {
public:
    InventoryElsewhere()
    {
        context_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                module_ = std::make_unique<FakeModule>([](const QString &) {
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

private:
    QThread thread_;
    QObject context_;
    std::unique_ptr<FakeModule> module_;
    PeerLink link_;
};

} // namespace cc::transfer::test
