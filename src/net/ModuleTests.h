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

namespace cc::net {

// The look-ups of the module tests in the connection's current database (the
// customer, internal customer and man-power tables with the data suffix). Each throws
// when its table cannot be read.
class ModuleTestData {
public:
    virtual ~ModuleTestData() = default;
    virtual bool customerExists(Connection &connection, const QString &code) = 0;
    virtual bool internalCustomerExists(Connection &connection, const QString &code) = 0;
    // The `Stamp` of the man-power record (a null QString for a null value); nothing
    // when there is no such record.
    virtual std::optional<QString> manPowerStamp(Connection &connection, const QString &code) = 0;
};

inline const QString kModuleExists = QStringLiteral("@@CCModule-Exists@@");

// The answer to a module test's request (the text behind the command).
QString ModuleTestAnswer(ModuleTestData &data, Connection &connection, QStringView request, bool internal);

// The handlers of "@@TestModule@@" and "@@TestModuleInternal@@".
CommandHandler ModuleTestHandler(std::shared_ptr<ModuleTestData> data, bool internal);

} // namespace cc::net
