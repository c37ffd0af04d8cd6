// The module-test look-ups on the engine layer. The codes a client sends reach the
// database as bound parameters; texts compare as the engine compares them (letter case
// and trailing blanks do not count).
#pragma once

#include "net/DatabasePosting.h"
#include "net/ModuleTests.h"

namespace cc::net {

// ServerMasterCustomer, ServerMasterInternalCustomer and ServerMasterManPower with the
// data suffix, in the connection's current database.
class DatabaseModuleTests : public ModuleTestData {
public:
    DatabaseModuleTests(DatabaseOf currentDatabase, QString dataSuffix);
    bool customerExists(Connection &connection, const QString &code) override;
    bool internalCustomerExists(Connection &connection, const QString &code) override;
    std::optional<QString> manPowerStamp(Connection &connection, const QString &code) override;

private:
    bool exists(Connection &connection, const QString &baseName, const QString &code);

    DatabaseOf m_database;
    QString m_dataSuffix;
};

} // namespace cc::net
