// The main window's load (`Form_Load`).
#include "startup/MainWindowLogic.h"

#include "calendar/year/CalendarState.h"
#include "calendar/closing/ClosingStatusTable.h"
#include "calendar/year/DateParameterTable.h"
#include "calendar/service/MasterCalendarService.h"
#include "db/ClosingWorkspace.h"
#include "db/DatabaseFiles.h"
#include "db/FileCreation.h"
#include "db/GuardBracket.h"
#include "db/IndexRepair.h"
#include "db/PasswordFamilies.h"
#include "db/Rebuild.h"
#include "platform/dataguard/DataGuardBracket.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/StartSteps.h"
#include "platform/os/SystemCalls.h"
#include "platform/ui/MessageBox.h"
#include "schema/UpgradeSequenceRunner.h"
#include "startup/InfoCenterChecks.h"
#include "startup/StartUpHooks.h"
#include "startup/StartValues.h"

namespace cc::startup {

namespace {

constexpr int kProgramEndedCode = 1;
constexpr int kCalendarSaved = 1;

// A handle of the load's own on the current database, for the structure
// upgrades (never a handle a client's request uses). Null when the file does
// not open: the upgrades then find no table.
std::shared_ptr<engine::Database> openCurrentDatabase(db::ClosingWorkspace &workspace)
{
    using namespace db;
    try {
        MakeDataFolder();
        const QString path = databasePath(DbFile::Current);
        CreateDatabaseIfMissing(path, PasswordFamily::Main);
        dataguard::setDataGuardMode(dataGuardModeOf(PasswordFamily::Main));
        const GuardBracket bracket(path);
        return workspace->openDatabase(path, false, false, openConnectText(openPassword(PasswordFamily::Main)));
    } catch (const std::exception &) {
        return nullptr;
    }
}

QDate workingDate()
{
    const QDate date = calendar::calendarState().workingDate;
    return date.isValid() ? date : os::ProgramClock::today();
}

} // namespace

QString versionCaption(const QString &versionTag)
{
    return kVersionCaptionPrefix + versionTag.mid(3).trimmed();
}

QCoro::Task<LoadEnd> MainWindowLogic::formLoad()
{
    const auto alive = watch();
    if (loading_)
        co_return LoadEnd::Superseded;  // one load at a time; the running one listens when it can
    loading_ = true;
    Run run;
    do {
        run = co_await loadOnce();
        if (alive.expired())
            co_return LoadEnd::Superseded;
    } while (run.outcome == RunOutcome::RunAgain);
    loading_ = false;
    // The first load that ends (listening or not) ends the start; one the
    // program's end stopped leaves it cut short.
    if (run.end != LoadEnd::ProgramEnded)
        os::noteStartDone();
    face_.loadEnded(run.end);
    Q_EMIT loadFinished(run.end);
    co_return run.end;
}

QCoro::Task<MainWindowLogic::Run> MainWindowLogic::loadOnce()
{
    const auto alive = watch();
    face_.loadPictures();                               // 1
    const bool upgraded = co_await upgradeDatabaseStructures();  // 2 to 9 (10: the slot tables grow with their use)
    if (alive.expired())
        co_return Run{RunOutcome::Ended, LoadEnd::Superseded};
    if (!upgraded)
        co_return Run{RunOutcome::Ended, LoadEnd::ProgramEnded};
    if (!os::startStepBegins(u"StartMasterCalendarService"))
        co_return Run{RunOutcome::Ended, LoadEnd::ProgramEnded};
    const bool masterLoaded = co_await loadMasterCalendar();    // 11
    if (alive.expired())
        co_return Run{RunOutcome::Ended, LoadEnd::Superseded};
    if (!masterLoaded)
        co_return Run{RunOutcome::Ended, LoadEnd::ProgramEnded};
    if (!os::startStepBegins(u"ReadClosingStatus"))
        co_return Run{RunOutcome::Ended, LoadEnd::ProgramEnded};
    co_await calendar::ReadClosingStatus();              // 12
    if (alive.expired())
        co_return Run{RunOutcome::Ended, LoadEnd::Superseded};

    if (calendar::calendarState().infoCenterLoginPending) {          // 13
        if (!os::startStepBegins(u"ConnectToInfoCenter"))
            co_return Run{RunOutcome::Ended, LoadEnd::ProgramEnded};
        co_await connectToInfoCenter();
        if (alive.expired())
            co_return Run{RunOutcome::Ended, LoadEnd::Superseded};
        if (infoCenterRefused_) {
            infoCenterRefused_ = false;
            co_return Run{RunOutcome::Ended, LoadEnd::Refused};
        }
    }

    if (isOwnInfoCenter()) {                             // 14
        if (!os::startStepBegins(u"InfoCenterChecks"))
            co_return Run{RunOutcome::Ended, LoadEnd::ProgramEnded};
        const Run checked = co_await infoCenterChecks();
        if (alive.expired())
            co_return Run{RunOutcome::Ended, LoadEnd::Superseded};
        if (checked.outcome == RunOutcome::RunAgain || checked.end == LoadEnd::ProgramEnded)
            co_return checked;
    }

    face_.restoreScreenPosition();                      // 15
    if (!os::startStepBegins(u"LoadCurrentDateParameter"))
        co_return Run{RunOutcome::Ended, LoadEnd::ProgramEnded};
    try {                                                // 16
        co_await calendar::LoadCurrentDateParameter();
    } catch (const std::exception &) {
        // the opener has shown its box; the row is read at the next load
    }
    if (alive.expired())
        co_return Run{RunOutcome::Ended, LoadEnd::Superseded};
    if (!os::startStepBegins(u"ListenForClients"))
        co_return Run{RunOutcome::Ended, LoadEnd::ProgramEnded};
    co_return Run{RunOutcome::Ended, listenForClients()};  // 17
}

QCoro::Task<bool> MainWindowLogic::upgradeDatabaseStructures()
{
    using namespace db;
    const auto alive = watch();
    if (!os::startStepBegins(u"UpgradeDatabaseStructures"))
        co_return false;
    schema::UpgradeHooks hooks;
    hooks.steps = startUpHooks().loadSteps;
    hooks.steps[QStringLiteral("CheckDatabaseStructures")] = []() -> QCoro::Task<> {
        RepairIndexesCurrent(databasePathWithoutExtension(DbFile::Current), kMainFamilyFlag);
        RepairIndexesMain(databasePathWithoutExtension(DbFile::Main), kMainFamilyFlag);
        co_return;
    };
    // Steps 3 to 7 stand around the tax-invoice parameters, as the load orders them.
    // The hooks live in the sequence's frame while it awaits each of them.
    const AwaitedHook taxParameters = hooks.steps[QStringLiteral("EnsureTaxInvoiceParameter")];
    hooks.steps[QStringLiteral("EnsureTaxInvoiceParameter")] = [this, alive, taxParameters]() -> QCoro::Task<> {
        face_.setVersionCaption(versionCaption(startValues().versionTag));
        exitReentry_ = false;
        if (taxParameters)
            co_await taxParameters();
        if (alive.expired())
            co_return;
        face_.unloadProgressWindow();
        if (startValues().IsWindowsNT)
            face_.disableAutoStartItem();
    };
    // The per-connection tables of the services grow with their connections
    // and keep every slot in use, so there is nothing to size.
    hooks.steps[QStringLiteral("EnsureConnectionSlots")] = []() -> QCoro::Task<> { co_return; };

    schema::UpgradeContext context;
    context.dataSuffix = dataSuffix();
    context.workingDate = workingDate();
    context.periodCode = calendar::calendarState().values.currentPeriodCode();

    schema::UpgradeReport report;
    {
        ClosingWorkspace workspace(engine::Engine::instance().createWorkspace(QStringLiteral("StartUpUpgrades")));
        const std::shared_ptr<engine::Database> current = openCurrentDatabase(workspace);
        report = co_await schema::runStartUpUpgrades(current, context, std::move(hooks));
    }
    if (alive.expired())
        co_return false;
    // The program's end began during the upgrades (a signal: it stopped the
    // index repair and every step after it): the event loop ends the program
    // next, and the next start does the rest.
    if (os::programEnding())
        co_return false;
    if (report.stopped) {
        co_await ui::messageBox(report.gateMessage, ui::Icon::Critical);
        if (alive.expired())
            co_return false;
        face_.endProgram(kProgramEndedCode);
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> MainWindowLogic::loadMasterCalendar()
{
    const auto alive = watch();
    const calendar::MasterCalendarStart start =
        co_await calendar::startMasterCalendarService(listeners_->tables().masterCalendar);
    if (alive.expired())
        co_return false;
    if (start != calendar::MasterCalendarStart::Listening) {
        // its box has been shown
        face_.endProgram(kProgramEndedCode);
        co_return false;
    }
    calendar::MasterCalendarService *master = calendar::masterCalendarService();
    listeners_->guardMasterCalendar(*master);
    statusRow_->attachMasterCalendar(master->service());
    co_return true;
}

QCoro::Task<MainWindowLogic::Run> MainWindowLogic::infoCenterChecks()
{
    const auto alive = watch();
    const QDate working = workingDate();
    // Held in a local, not in the condition, across the awaited box (GCC 12).
    const std::optional<DateQuestion> question =
        closingDateQuestion(calendar::calendarState().closing, working, os::ProgramClock::today());
    if (question) {
        const ui::Answer answer =
            co_await ui::messageBox(question->text, ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No);
        if (alive.expired())
            co_return Run{RunOutcome::Ended, LoadEnd::Superseded};
        if (answer != ui::Answer::Yes) {
            face_.endProgram(kProgramEndedCode);
            co_return Run{RunOutcome::Ended, LoadEnd::ProgramEnded};
        }
        os::setSystemDate(question->newDate);
        co_return Run{RunOutcome::RunAgain, LoadEnd::Listening};
    }

    const bool calendarExists = co_await yearCalendarExists(working);
    if (alive.expired())
        co_return Run{RunOutcome::Ended, LoadEnd::Superseded};
    if (calendarExists) {
        calendarSaved_ = 1;
        co_return Run{};
    }
    calendarSaved_ = 0;
    co_await closeListeners();
    if (alive.expired())
        co_return Run{RunOutcome::Ended, LoadEnd::Superseded};
    face_.showMainWindow();
    const bool goesOn = co_await os::postedTurn();
    if (!goesOn || alive.expired())
        co_return Run{RunOutcome::Ended, LoadEnd::Superseded};
    const int saved = co_await face_.showCalendarWindow();
    if (alive.expired())
        co_return Run{RunOutcome::Ended, LoadEnd::Superseded};
    calendarSaved_ = saved;
    if (saved == kCalendarSaved) {
        // The save's Refresh: the load again from its start, with a log-in, so
        // that the new calendar comes back from the info-center.
        calendar::calendarState().infoCenterLoginPending = true;
        co_return Run{RunOutcome::RunAgain, LoadEnd::Listening};
    }
    co_return Run{};
}

LoadEnd MainWindowLogic::listenForClients()
{
    const calendar::CalendarPosition &position = calendar::calendarState().values.position;
    if (position.localPeriodMonth == 0 || position.localPeriodWeek == 0) {
        listeners_->closeListener(net::Family::UserId);
        listeners_->forgetWaiting();  // nothing is to listen without a calendar position
        return LoadEnd::NoCalendar;
    }
    // A port that cannot be taken ends it: that service and those after it
    // wait for Refresh.
    if (!listeners_->listenInOrder(settings::Ports::fromSettings()))
        return LoadEnd::ListenFailed;
    return LoadEnd::Listening;
}

} // namespace cc::startup
