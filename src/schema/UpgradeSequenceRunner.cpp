#include "schema/UpgradeSequenceRunner.h"

#include "schema/PriceListFill.h"
#include "schema/QuotedName.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/StartSteps.h"


namespace cc::schema {

std::vector<TableResult> UpgradeReport::failures() const
{
    std::vector<TableResult> failed;
    for (const TableResult &t : tables)
        if (t.outcome == TableOutcome::Failed || t.outcome == TableOutcome::Skipped)
            failed.push_back(t);
    return failed;
}

QString otherStepName(const UpgradeStep &step)
{
    return step.otherStep ? QString::fromUtf8(step.otherStep).section(QLatin1Char(':'), 0, 0).trimmed() : QString();
}

namespace {

// The name a step of a sequence goes by: its upgrade's, its rebuild's, or the
// other subsystem's step it stands for.
QString upgradeStepName(const UpgradeStep &step)
{
    if (step.upgrade)
        return QLatin1String(step.upgrade->name);
    if (step.rebuild)
        return QLatin1String(step.rebuild->name);
    return otherStepName(step);
}

struct Databases {
    engine::Database *current = nullptr;
    engine::Database *history = nullptr;

    engine::Database *of(Opener opener) const { return opener == Opener::HistoryTRN ? history : current; }
};

bool asksPrincipalCodes(const StructureUpgrade &upgrade)
{
    for (const DefaultValue &value : upgrade.defaults)
        if (value.kind == DefaultValue::Kind::PrincipalCode)
            return true;
    return false;
}

// Adds the results; false when a version gate tripped and the sequence ends.
bool record(UpgradeReport &report, const std::vector<TableResult> &results)
{
    for (const TableResult &result : results) {
        report.tables.push_back(result);
        if (result.outcome == TableOutcome::GateTripped) {
            report.stopped = true;
            report.gateMessage = result.detail;
            return false;
        }
    }
    return true;
}

// Runs one step that needs no peer; false when the sequence ends here. The
// hook of another subsystem's step is awaited.
QCoro::Task<bool> runStep(const UpgradeStep &step, const Databases &dbs, const UpgradeContext &context,
                          const UpgradeHooks &hooks, UpgradeReport &report)
{
    if (step.otherStep) {
        const QString name = otherStepName(step);
        const auto hook = hooks.steps.find(name);
        if (hook != hooks.steps.end() && hook->second) {
            co_await hook->second();
            report.hooksRun << name;
        }
        co_return true;
    }
    if (step.rebuild) {
        engine::Database *db = dbs.of(step.rebuild->opener);
        if (db)
            report.tables.push_back(runRebuild(*db, *step.rebuild, context,
                                               step.rebuild->table.layout ? TableMakerByName{} : hooks.priceListCreator));
        co_return true;
    }
    engine::Database *db = dbs.of(step.upgrade->opener);
    if (!db)
        co_return true;
    co_return record(report, runUpgrade(*db, *step.upgrade, context));
}

// The trimmed item codes of a table that lacks the upgrade's marker, each once;
// nothing to ask when the table is missing or up to date.
QStringList itemCodesToAsk(engine::Database &db, const QString &table, const char *marker)
{
    if (markerState(db, table, marker) != MarkerState::Absent)
        return {};
    return priceListItemCodes(db, table);
}

QCoro::Task<std::vector<TableResult>> upgradeAskingPrincipalCodes(std::shared_ptr<engine::Database> db,
                                                                  const StructureUpgrade &upgrade,
                                                                  UpgradeContext context, PrincipalCodeLookUp lookUp)
{
    QStringList codes;
    for (const UpgradeTable &table : upgrade.tables) {
        const QString name = table.name(context.dataSuffix, context.nameParts(table.nameSource));
        codes << itemCodesToAsk(*db, name, upgrade.marker);
    }
    std::optional<PrincipalCodes> principalCodes = co_await askPrincipalCodes(codes, std::move(lookUp));
    // The program's end came during the look-ups (it closed their box, or
    // their link): the tables keep their marker absent for the next start.
    if (!principalCodes)
        co_return std::vector<TableResult>{};
    context.principalCodeOf = std::move(*principalCodes);
    co_return runUpgrade(*db, upgrade, context);
}

} // namespace

QCoro::Task<UpgradeReport> runStartUpUpgrades(std::shared_ptr<engine::Database> currentDb, UpgradeContext context,
                                              UpgradeHooks hooks)
{
    UpgradeReport report;
    const Databases dbs{currentDb.get(), nullptr};
    for (const UpgradeStep &step : startUpSteps()) {
        // The steps left once the program's end has begun are the next start's.
        if (!os::startStepBegins(upgradeStepName(step)))
            break;
        const bool goOn = co_await runStep(step, dbs, context, hooks, report);
        if (!goOn)
            break;
    }
    co_return report;
}

QCoro::Task<UpgradeReport> runHistoryUpgrades(std::shared_ptr<engine::Database> historyDb,
                                              std::shared_ptr<engine::Database> currentDb, UpgradeContext context,
                                              UpgradeHooks hooks)
{
    UpgradeReport report;
    const Databases dbs{currentDb.get(), historyDb.get()};
    for (const UpgradeStep &step : calendarArrivalSteps()) {
        // The steps left once the program's end has begun are the next
        // arrival's; the first one too, when the end came before it.
        if (os::programEnding())
            break;
        engine::Database *db = step.upgrade ? dbs.of(step.upgrade->opener) : nullptr;
        if (db && asksPrincipalCodes(*step.upgrade)) {
            std::shared_ptr<engine::Database> handle = step.upgrade->opener == Opener::HistoryTRN ? historyDb : currentDb;
            const std::vector<TableResult> results =
                co_await upgradeAskingPrincipalCodes(handle, *step.upgrade, context, hooks.principalCode);
            if (!record(report, results))
                break;
            continue;
        }
        const bool goOn = co_await runStep(step, dbs, context, hooks, report);
        if (!goOn)
            break;
    }
    co_return report;
}

QCoro::Task<std::vector<TableResult>> runPriceListUpgrade(std::shared_ptr<engine::Database> currentDb,
                                                          UpgradeContext context, PrincipalCodeLookUp lookUp)
{
    if (!currentDb)
        co_return std::vector<TableResult>{};
    const std::vector<TableResult> results =
        co_await upgradeAskingPrincipalCodes(currentDb, priceListUpgrade(), std::move(context), std::move(lookUp));
    co_return results;
}

} // namespace cc::schema
