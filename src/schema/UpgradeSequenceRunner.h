// The two upgrade sequences: the start-up's (startUpSteps(), on the current
// database) and the calendar arrival's (calendarArrivalSteps(): the price list
// of the current database, then the record card and the week's server log of
// the history database of the current period code's year). Each step runs in
// the declared order on the caller's own handle of its database (a null handle:
// the file could not be opened, and its steps find no table).
//
// Steps that belong to other subsystems run where the sequence places them, as
// hooks registered by name (the text of the step before its ':', for instance
// "CheckDatabaseStructures"); a step without a hook is passed over.
//
// The data-version gate ends the start-up sequence: no later step runs, the
// report says `stopped` and carries the message; the caller shows it in a
// critical box and ends the program without its closing steps.
//
// No step begins once the program's end has begun (a step before may have
// waited for a box or a peer): the steps left are the next start's or
// arrival's.
#pragma once

#include "schema/PrincipalCode.h"
#include "schema/UpgradeRunner.h"
#include "schema/Upgrades.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::schema {

struct UpgradeHooks {
    // Each is awaited at its place (a step may wait for the operator's answer
    // to a box).
    std::map<QString, std::function<QCoro::Task<>()>> steps;
    // Makes the price list under a given name (the price-list subsystem's
    // CreateServerMasterPriceList), for the rebuild with Double prices.
    TableMakerByName priceListCreator;
    // The inventory module's principal codes, for the price-list upgrade.
    PrincipalCodeLookUp principalCode;
};

struct UpgradeReport {
    std::vector<TableResult> tables;
    QStringList hooksRun;
    bool stopped = false;
    QString gateMessage;

    std::vector<TableResult> failures() const;  // Failed and Skipped
};

// The hook name of a step of another subsystem.
QString otherStepName(const UpgradeStep &step);

[[nodiscard]] QCoro::Task<UpgradeReport> runStartUpUpgrades(std::shared_ptr<engine::Database> currentDb,
                                                          UpgradeContext context, UpgradeHooks hooks = UpgradeHooks());

// `historyDb` is the history database of the current period code's year (its
// first four characters); the record card is looked for there under the
// working date's year.
QCoro::Task<UpgradeReport> runHistoryUpgrades(std::shared_ptr<engine::Database> historyDb,
                                              std::shared_ptr<engine::Database> currentDb, UpgradeContext context,
                                              UpgradeHooks hooks = UpgradeHooks());

// The price-list upgrade on its own: the principal code of every item the table
// holds is asked first, without any change to the file, then the table is
// upgraded in one transaction. When the inventory module cannot be reached the
// operator is told once ("Unable to connect to KOV-IV") and the items not asked
// yet keep "N/A".
QCoro::Task<std::vector<TableResult>> runPriceListUpgrade(std::shared_ptr<engine::Database> currentDb,
                                                          UpgradeContext context, PrincipalCodeLookUp lookUp);

} // namespace cc::schema
