// The module-test look-ups, the work-station registrations and the customer code list
// on the engine layer. The codes and names a client sends reach the database as bound
// parameters; texts compare as the engine compares them (letter case and trailing
// blanks do not count).
#pragma once

#include "net/CustomerCodeList.h"
#include "net/DatabasePosting.h"
#include "net/LinkTests.h"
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

// ComputerRegistration of the main database.
class DatabaseWorkstations : public WorkstationRegistry {
public:
    explicit DatabaseWorkstations(DatabaseOf mainDatabase);
    std::optional<QString> passwordOf(Connection &connection, const QString &identity) override;

private:
    DatabaseOf m_database;
};

// ServerMasterCustomer with the data suffix. The engine keeps no moment of last change
// per table; the file's last change stands for it.
class DatabaseCustomerCodes : public CustomerCodeSource {
public:
    DatabaseCustomerCodes(DatabaseOf currentDatabase, QString dataSuffix);
    std::vector<CustomerCode> customersByCode(Connection &connection) override;
    QDateTime lastUpdated(Connection &connection) override;

private:
    DatabaseOf m_database;
    QString m_dataSuffix;
};

} // namespace cc::net
