// The module-test look-ups on the engine layer. The codes a client sends reach the
// database as bound parameters; texts compare as the engine compares them (letter case
// and trailing blanks do not count).
#pragma once

#include "trnsvc/DatabasePosting.h"
#include "trnsvc/ModuleTests.h"

namespace cc::net {

// ServerMasterCustomer, ServerMasterInternalCustomer and ServerMasterManPower with the
// data suffix, in the connection's current database.
class DatabaseModuleTests : public ModuleTestData {
public:
    DatabaseModuleTests(DatabaseOf currentDatabase, QString dataSuffix);
    QCoro::Task<bool> customerExists(Connection &connection, QString code) override;
    QCoro::Task<bool> internalCustomerExists(Connection &connection, QString code) override;
    QCoro::Task<std::optional<QString>> manPowerStamp(Connection &connection, QString code) override;

private:
    QCoro::Task<bool> exists(Connection &connection, QString table, QString code);

    DatabaseOf m_database;
    QString m_dataSuffix;
};

} // namespace cc::net
