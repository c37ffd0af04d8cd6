// The module-test look-ups on the engine layer. The codes a client sends reach the
// database as bound parameters; texts compare as the engine compares them (letter case
// and trailing blanks do not count).
#pragma once

#include "trnsvc/DatabasePosting.h"
#include "trnsvc/ModuleTests.h"

namespace cc::trnsvc {

// ServerMasterCustomer, ServerMasterInternalCustomer and ServerMasterManPower with the
// data suffix, in the connection's current database.
class DatabaseModuleTests : public ModuleTestData {
public:
    DatabaseModuleTests(DatabaseOf currentDatabase, QString dataSuffix);
    QCoro::Task<bool> customerExists(net::Connection &connection, QString code) override;
    QCoro::Task<bool> internalCustomerExists(net::Connection &connection, QString code) override;
    QCoro::Task<std::optional<QString>> manPowerStamp(net::Connection &connection, QString code) override;

private:
    QCoro::Task<bool> exists(net::Connection &connection, QString table, QString code);

    DatabaseOf database_;
    QString dataSuffix_;
};

} // namespace cc::trnsvc
