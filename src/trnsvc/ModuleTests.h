// The module tests of the transaction service: a field module asks whether the server
// is there and knows the outlet (and the salesman) it is about to work with.
//
//   "@@TestModule@@" + outlet code (20) + man-power code (20)
//   "@@TestModuleInternal@@" + internal outlet code (20)
//
// answered with "@@CCModule-Exists@@", optionally followed by "No-Outlet", "No-ManPower"
// or "No-Hierarchy ManPower", by the bounded reply loop (at most 50 resends).
#pragma once

#include "net/DispatchTable.h"

#include <QString>

#include <memory>
#include <optional>

namespace cc::trnsvc {

// The look-ups of the module tests in the connection's current database (the
// customer, internal customer and man-power tables with the data suffix). Each task
// ends with an error when its table cannot be read; opening the database may wait for
// the operator's answer to a box, so the connection must outlive the task.
class ModuleTestData {
public:
    virtual ~ModuleTestData() = default;
    virtual QCoro::Task<bool> customerExists(net::Connection &connection, QString code) = 0;
    virtual QCoro::Task<bool> internalCustomerExists(net::Connection &connection, QString code) = 0;
    // The `Stamp` of the man-power record (a null QString for a null value); nothing
    // when there is no such record.
    virtual QCoro::Task<std::optional<QString>> manPowerStamp(net::Connection &connection, QString code) = 0;
};

inline const QString kModuleExists = QStringLiteral("@@CCModule-Exists@@");

// The answer to a module test's request (the text behind the command).
QCoro::Task<QString> moduleTestAnswer(ModuleTestData &data, net::Connection &connection, QString request, bool internal);

// The handlers of "@@TestModule@@" and "@@TestModuleInternal@@".
net::CommandHandler moduleTestHandler(std::shared_ptr<ModuleTestData> data, bool internal);

} // namespace cc::trnsvc
