/*
 * Carries out the save and exit of the calendar window. Saving tests the work copies, asks the
 * user, commits them to the main file and then copies the calendar tables on into the current
 * file. The state reached is kept in one shared value, which calenderSaved() reports and
 * confirmExit() can overwrite. The follow-up is a separate call, runAfterCalendarSave(), and its
 * hooks must be installed before it.
 */
#include "calendar/CalendarSave.h"

#include "calendar/CalendarCopies.h"
#include "calendar/CalendarSaveChecks.h"
#include "calendar/CalendarWindowTexts.h"
#include "calendar/ComputerSetupEditor.h"
#include "calendar/EditorStep.h"
#include "calendar/ModuleMapEditor.h"
#include "calendar/SetupRowAccess.h"

#include "db/ComputerSetup.h"
#include "db/DatabaseFiles.h"
#include "db/FileCreation.h"
#include "db/PasswordFamilies.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/ui/MessageBox.h"

#include <QDebug>

namespace cc::calendar {

namespace {

// One follow-up per role of the computer; installing another replaces the earlier one.
struct SaveHooks {
    std::function<void()> server;
    std::function<void()> workStation;
};

SaveHooks &hooks()
{
    static SaveHooks installed;
    return installed;
}

CalenderSaved &savedValue()
{
    static CalenderSaved value = CalenderSaved::Open;
    return value;
}

// Both period rules; the first that fails has said why.
bool workCopiesPass()
{
    // Stays false unless both checks are reached and pass, so a step that ends early counts as a
    // refusal.
    bool pass = false;
    runEditorStep([&] {
        db::Database &db = openMainZota();
        if (!CheckClosingWeeks(db))
            return;
        if (!CheckFourWeeks(db)) {
            ui::messageBox(QLatin1String(windowtext::kFourWeeks), ui::Icon::Information);
            return;
        }
        pass = true;
    });
    return pass;
}

} // namespace

CalenderSaved calenderSaved()
{
    return savedValue();
}

void setCalenderSaved(CalenderSaved value)
{
    savedValue() = value;
}

void setAfterCalendarSave(std::function<void()> hook)
{
    hooks().server = std::move(hook);
}

void setAfterWorkStationSave(std::function<void()> hook)
{
    hooks().workStation = std::move(hook);
}

SaveOutcome saveCalendar(ModuleMapEditor &moduleMap, ComputerSetupEditor &setup)
{
    if (!workCopiesPass())
        return SaveOutcome::Refused;
    // Asked only after the rules pass, with No as the default. A no gives Declined, which the
    // caller can tell from Refused.
    const ui::Answer answer = ui::messageBox(QLatin1String(windowtext::kSaveQuestion), ui::Icon::Question,
                                             ui::Buttons::YesNo, ui::Answer::No);
    if (answer != ui::Answer::Yes)
        return SaveOutcome::Declined;

    const QString mainPath = dbaccess::databasePath(dbaccess::DbFile::Main);
    if (!CommitCalenderWorkCopies(mainPath, dbaccess::openPassword(dbaccess::PasswordFamily::Main))) {
        // The edits are still in the work copies: the window stays open.
        ui::messageBox(QLatin1String(kCommitFailedText), ui::Icon::Critical);
        return SaveOutcome::Refused;
    }
    // Set as soon as the main file holds the edits, before the current file is touched.
    setCalenderSaved(CalenderSaved::Saved);

    dbaccess::MakeDataFolder();
    const QString currentPath = dbaccess::databasePath(dbaccess::DbFile::Current);
    platform::setDataGuardMode(platform::kMainFamilyMode);
    dbaccess::CreateDatabaseIfMissing(currentPath, dbaccess::PasswordFamily::Main);
    // Must follow the commit, since it reads the main file: run earlier, it would carry the old
    // calendar across.
    CopyCalenderTables(mainPath, currentPath);

    moduleMap.SaveModuleMap();
    setup.SaveComputerSetup();
    return SaveOutcome::Saved;
}

void runAfterCalendarSave()
{
    // The role is read at the time of the call, so a role changed during the same session picks
    // the matching hook.
    const bool workStation = dbaccess::computerSetup().ComputerSetupCalender == kWorkStationRole;
    const std::function<void()> &hook = workStation ? hooks().workStation : hooks().server;
    if (hook)
        hook();
    else
        qWarning("Calendar saved: no follow-up installed for this computer's role");
}

bool confirmExit()
{
    const ui::Answer answer = ui::messageBox(QLatin1String(windowtext::kExitQuestion), ui::Icon::Question,
                                             ui::Buttons::OKCancel, ui::Answer::Cancel);
    if (answer != ui::Answer::OK)
        return false;
    // Replaces an earlier Saved as well; a cancelled question leaves the value alone.
    setCalenderSaved(CalenderSaved::Exited);
    return true;
}

} // namespace cc::calendar
