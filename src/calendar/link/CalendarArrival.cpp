#include "calendar/link/CalendarArrival.h"

#include "calendar/link/CalendarArrivalHooks.h"
#include "calendar/year/CalendarFiles.h"
#include "calendar/year/CalendarState.h"
#include "calendar/closing/ClosingStatusTable.h"
#include "calendar/year/DateParameterTable.h"
#include "calendar/modulemap/ConnectionMapTable.h"

#include "db/ComputerSetup.h"
#include "db/DatabaseFiles.h"
#include "db/HistoryIndexRepair.h"
#include "db/Openers.h"
#include "db/Rebuild.h"
#include "db/WorkspaceRegistry.h"

#include "schema/UpgradeSequenceRunner.h"

#include "platform/engine/StopCheck.h"
#include "platform/os/OperatingSystem.h"
#include "platform/os/PostedTurn.h"

#include "platform/os/SystemCalls.h"
#include "platform/registry/Registry.h"

#include <QDebug>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cc::calendar {

namespace {

// Names of the schema's arrival steps that this subsystem or its neighbours run.
const QString kClosingStateStep = QStringLiteral("ReadClosingStatus");
const QString kHistoryRepairStep = QStringLiteral("RepairIndexesHistory");

void logFailure(const QString &what, const std::exception &error)
{
    qWarning().noquote() << QStringLiteral("Calendar arrival: %1: %2").arg(what, QString::fromLocal8Bit(error.what()));
}

using Step = std::function<QCoro::Task<>()>;

QCoro::Task<> runLogged(QString name, Step step)
{
    try {
        co_await step();
    } catch (const std::exception &error) {
        logFailure(name, error);
    }
}

// A step of this subsystem inside the schema's sequence: what it throws is
// logged, and the sequence goes on.
Step guarded(const QString &name, Step step)
{
    return [name, step = std::move(step)] { return runLogged(name, step); };
}

QCoro::Task<> runRegisteredStep(const char *name)
{
    // In a local, not in the condition, while awaited (GCC 12).
    const ArrivalStep step = calendarArrivalStep(QLatin1String(name));
    if (step)
        co_await step();
}

// The step another subsystem registered under that name, run at its place.
Step registeredStep(const char *name)
{
    return [name] { return runRegisteredStep(name); };
}

// Runs the housekeeping's steps in their order. None begins once the
// program's end has begun (a step before may have waited for a peer or a
// box, which the end cut short): the files are about to close, and what is
// left is done by the next arrival, as the upgrades that break off leave
// theirs to it.
QCoro::Task<> runHousekeepingSteps(std::vector<Step> steps)
{
    for (const Step &step : steps) {
        if (os::programEnding()) {
            qInfo().noquote() << QStringLiteral(
                "Calendar arrival: the program ends; its other steps wait for the next arrival");
            co_return;
        }
        co_await step();
    }
}

// The current database on a handle of the arrival's own.
db::DatabasePtr openCurrentDatabase()
{
    try {
        return openMainFamilyFile(db::databasePath(db::DbFile::Current),
                                  QLatin1String(db::kCurrentWorkspace));
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("current database not opened"), error);
        return nullptr;
    }
}

// The history database of the year (made when missing) on a handle of the
// arrival's own; nullptr without a year or when it does not open.
db::DatabasePtr openHistoryDatabase(const QString &year)
{
    if (!db::isHistoryYear(year))
        return nullptr;
    db::SlotDatabases own;
    try {
        db::OpenFileHistoryTRN(own, year);
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("history database %1 not opened").arg(year), error);
    }
    return own.TrnDatabase;
}

// Login pending cleared, the program's date moved to the working date, the
// closing status read and saved with the working date.
QCoro::Task<> recordClosingState()
{
    calendarState().infoCenterLoginPending = false;
    const QDate workingDate = calendarState().workingDate;
    if (workingDate.isValid())
        os::setSystemDate(workingDate);
    co_await ReadClosingStatus();
    co_await SaveClosingStatus(workingDate, workingDate);
}

// Whether the history files' repair of this arrival went through: the own
// indexes the upgrades after it would build are left alone when it did not.
struct HistoryRepair {
    QDeadlineTimer until{QDeadlineTimer::Forever};
    bool whole = true;
};

// The index builds of the upgrades within the repair's limit, which the
// repair sets as it begins: stopped once the time is up, at once when the
// repair left its files to the next start; without a limit, never.
engine::StopCheck upgradeIndexStop(std::shared_ptr<const HistoryRepair> repair)
{
    return [repair] {
        return !repair->until.isForever()
               && (!repair->whole || repair->until.hasExpired() || os::programEnding());
    };
}

void logUpgradeFailures(const schema::UpgradeReport &report)
{
    for (const schema::TableResult &failed : report.failures())
        qWarning().noquote() << QStringLiteral("Calendar arrival: %1 on %2 not done: %3")
                                    .arg(failed.step, failed.table, failed.detail);
}

void writeProgramLocation()
{
    QString location = os::programPath();
    registry::RegSetValue(registry::Hive::LocalMachine, QLatin1String(kLocationRegistryKey), registry::REG_SZ,
                          QLatin1String(kLocationRegistryValue), location);
}

// The upgrades of the current database and of the history database of the
// year (made when missing), with the steps of this subsystem and of its
// neighbours at their places among them.
QCoro::Task<> runArrivalUpgrades(QString year, QString periodCode)
{
    const CalendarState &state = calendarState();
    const auto repair = std::make_shared<HistoryRepair>();

    schema::UpgradeContext context;
    context.indexBuildStop = upgradeIndexStop(repair);
    context.dataSuffix = db::dataSuffix();
    context.workingDate = state.workingDate;
    context.periodCode = periodCode;
    context.timeOfDay = [] { return os::ProgramClock::time(); };

    schema::UpgradeHooks hooks;
    hooks.priceListCreator = arrivalPriceListCreator();
    hooks.principalCode = arrivalPrincipalCodeLookUp();
    if (ArrivalStep convert = calendarArrivalStep(QLatin1String(arrival_step::kConvertInternalPriceList)))
        hooks.steps[QLatin1String(arrival_step::kConvertInternalPriceList)] = std::move(convert);
    hooks.steps[kClosingStateStep] = guarded(kClosingStateStep, recordClosingState);
    hooks.steps[kHistoryRepairStep] = guarded(kHistoryRepairStep, [year, repair]() -> QCoro::Task<> {
        // From here: the steps before may have waited for a peer.
        repair->until = arrivalIndexBuildDeadline();
        repair->whole = db::repairHistoryIndexes(year, repair->until);
        co_return;
    });

    db::DatabasePtr current = openCurrentDatabase();
    db::DatabasePtr history = openHistoryDatabase(year);
    try {
        const schema::UpgradeReport report = co_await schema::runHistoryUpgrades(history, current, context, hooks);
        logUpgradeFailures(report);
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("upgrades of the calendar arrival ended"), error);
    }
    db::retireHandle(std::move(history));
    db::retireHandle(std::move(current));
}

} // namespace

CalendarArrival::~CalendarArrival()
{
    db::retireHandle(std::move(mainZota_));
}

QCoro::Task<> CalendarArrival::acceptPosition(AcceptedPosition accepted)
{
    CalendarState &state = calendarState();
    state.values.position = accepted.position;
    state.setup.values.locationName = accepted.locationName;
    db::computerSetup().LocationName = accepted.locationName;
    if (accepted.timeOfDay.isValid())
        os::setSystemTime(accepted.timeOfDay);
    try {
        co_await SaveCurrentDateParameter(accepted.position);
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("current date parameter not saved"), error);
    }
    moduleMapItems_ = 0;
    receivedStations_.clear();
    mainZotaFailed_ = false;
}

db::DatabasePtr CalendarArrival::mainZota()
{
    if (!mainZota_ && !mainZotaFailed_) {
        try {
            mainZota_ = openMainFamilyFile(db::databasePath(db::DbFile::Main),
                                            QLatin1String(db::kMainZotaWorkspace));
        } catch (const std::exception &error) {
            mainZotaFailed_ = true;
            logFailure(QStringLiteral("MainZOTA not opened"), error);
        }
    }
    return mainZota_;
}

void CalendarArrival::storeModuleMapItem(const ModuleMapItem &item)
{
    const int module = moduleMapItems_++;
    if (const db::DatabasePtr db = mainZota()) {
        try {
            calendar::storeModuleMapItem(*db, module, item.address, item.password);
        } catch (const std::exception &error) {
            logFailure(QStringLiteral("module map row %1 not written").arg(module), error);
        }
    }
    calendarState().links.storeItem(module, item.address, item.password);
}

void CalendarArrival::storeRegistrationItem(const RegistrationItem &item)
{
    receivedStations_.insert(item.address);
    if (const db::DatabasePtr db = mainZota()) {
        try {
            db::storeRegistration(*db, item.address, item.password);
        } catch (const std::exception &error) {
            logFailure(QStringLiteral("work-station %1 not written").arg(item.address), error);
        }
    }
}

void CalendarArrival::takeBlock(const CalendarBlock &block)
{
    CalendarState &state = calendarState();
    state.workingDate = block.workingDate;
    state.values.lastClosingDate = block.lastClosingDate;
    state.values.nextClosingDate = block.nextClosingDate;
    state.values.position.closingReport = block.closingReport;
    state.closing.instructionToCloseReport = block.instructionToCloseReport;
    state.values.currentPeriodWeeks = PeriodWeeks{};
    state.values.previousPeriodWeeks = PeriodWeeks{};
    for (int i = 0; i < kBlockWeeks; ++i) {
        state.values.currentPeriodWeeks[size_t(i)] = block.currentPeriodWeeks[size_t(i)];
        state.values.previousPeriodWeeks[size_t(i)] = block.previousPeriodWeeks[size_t(i)];
    }
    if (const db::DatabasePtr db = mainZota()) {
        try {
            db::removeRegistrationsNotIn(*db, receivedStations_);
        } catch (const std::exception &error) {
            logFailure(QStringLiteral("work-stations removed at the info-center not deleted"), error);
        }
    }
    db::retireHandle(std::exchange(mainZota_, nullptr));
}

void resetPositionAfterRefusal()
{
    CalendarState &state = calendarState();
    state.values.position = CalendarPosition::noCalendar(os::ProgramClock::today());
    state.setup.values.locationName.clear();
    db::computerSetup().LocationName.clear();
}

QCoro::Task<> runCalendarArrivalHousekeeping()
{
    const QString periodCode = calendarState().values.currentPeriodCode();
    const QString year = periodCode.left(4);

    std::vector<Step> steps;
    steps.push_back(registeredStep(arrival_step::kOpenMonitorHistory));
    steps.push_back([year, periodCode] { return runArrivalUpgrades(year, periodCode); });
    steps.push_back(registeredStep(arrival_step::kPurgePendingOrders));
    steps.push_back(registeredStep(arrival_step::kMigrateMultiCredit));
    steps.push_back(registeredStep(arrival_step::kRecountRemainingCredit));
    steps.push_back([]() -> QCoro::Task<> {
        writeProgramLocation();
        co_return;
    });
    co_await runHousekeepingSteps(std::move(steps));
}

} // namespace cc::calendar
