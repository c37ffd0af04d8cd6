/*
 * Holds the editing state for the module map and the work-station list and moves it to and from
 * the MainZOTA tables. Database work is handed to runEditorStep as a coroutine, and a flag set at
 * the end of the step tells the add and remove methods whether to refill the list. `names_` and
 * `passwords_` run in parallel, and `selected_` indexes both, or is -1 for no selection.
 * FillWorkStationList rebuilds all three from the table and then selects the last row.
 */
#include "calendar/ModuleMapEditor.h"

#include "calendar/CalendarTables.h"
#include "calendar/CalendarWindowTexts.h"
#include "calendar/EditorStep.h"
#include "calendar/ConnectionMapTable.h"
#include "calendar/SetupRowAccess.h"

#include "db/DatabaseFiles.h"

#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"
#include "platform/ui/MessageBox.h"

namespace cc::calendar {

namespace {

const QString kRegistrationTable = QLatin1String(schema::kComputerRegistrationTable);

QCoro::Task<> inform(const char *text)
{
    co_await ui::messageBox(QLatin1String(text), ui::Icon::Information);
}

// The caller must have called addNew() or edit() on the set, and must call update() afterwards.
void writeMapRow(engine::Recordset &set, const ConnectionMapRow &row)
{
    set.setValue(QStringLiteral("TCPIP"), storedText(row.tcpIp));
    set.setValue(QStringLiteral("TCPEncript"), storedText(row.tcpEncript));
    set.setValue(QStringLiteral("LinkNumber"), row.linkNumber);
}

// `OpenComputerRegistration`: the registration table of MainZOTA, made (in
// the window's two-column form) when missing.
QCoro::Task<std::shared_ptr<engine::Recordset>> openComputerRegistration()
{
    engine::Database *opened = co_await openMainZota();
    engine::Database &db = *opened;
    if (!db.tableExists(kRegistrationTable))
        CreateWorkStationRegistrationTable(db);
    co_return db.openRecordset(kRegistrationTable, engine::RecordsetType::Table);
}

// Names are stored with a trailing blank, so they are trimmed before being compared.
QString storedName(const engine::Recordset &set)
{
    return text::trimBlanks(set.value(QStringLiteral("ComputerTCPIP")).toString());
}

} // namespace

void storeModuleMap(engine::Database &db, const std::vector<ConnectionMapRow> &rows)
{
    const QString table = connectionMapTableName(db::dataSuffix());
    engine::JoinedStep step(QStringLiteral("module map"));
    if (!db.tableExists(table))
        CreateConnectionMapWithoutRows(db);
    const auto set = db.openRecordset(table, engine::RecordsetType::Table);
    // Shared by both loops: the first overwrites rows in stored order, the second appends what is
    // left. With 12 rows to store and 5 in the table, the first ends at k = 5 and the second adds
    // rows 5 to 11. Surplus table rows stay unchanged.
    std::size_t k = 0;
    for (; k < rows.size() && !set->eof(); ++k, set->moveNext()) {
        set->edit();
        writeMapRow(*set, rows[k]);
        set->update();
    }
    for (; k < rows.size(); ++k) {
        set->addNew();
        writeMapRow(*set, rows[k]);
        set->update();
    }
    set->close();
    step.done();
}

ModuleMapEditor::ModuleMapEditor() : nameBox_(QLatin1String(windowtext::kInitialWorkStationName))
{
    for (ModuleMapEntry &entry : entries_)
        entry.result = QLatin1String(windowtext::kPingNotTried);
}

QCoro::Task<> ModuleMapEditor::LoadModuleMap()
{
    // The closure is a temporary that lives until this co_await expression ends, so its captures
    // stay valid while the step is suspended.
    co_await runEditorStep([&]() -> QCoro::Task<> {
        engine::Database *db = co_await openMainZota();
        const std::optional<std::vector<ConnectionMapRow>> rows = readConnectionMap(*db);
        // An unreadable map leaves the entries as they were.
        if (!rows)
            co_return;
        // Bounded on both sides: surplus table rows are ignored, and entries without a row keep
        // their present content.
        for (std::size_t k = 0; k < rows->size() && k < entries_.size(); ++k) {
            entries_[k].address = (*rows)[k].tcpIp;
            entries_[k].password = (*rows)[k].tcpEncript;
        }
    }());
}

QCoro::Task<> ModuleMapEditor::SaveModuleMap()
{
    // Copied before the first suspension, so edits made while the file is opening do not get into
    // this save. The index k serves as both row position and LinkNumber.
    std::vector<ConnectionMapRow> rows;
    for (int k = 0; k < kModuleCount; ++k) {
        const ModuleMapEntry &entry = entries_[static_cast<std::size_t>(k)];
        rows.push_back({text::trimBlanks(entry.address), text::trimBlanks(entry.password), k});
    }
    co_await runEditorStep([&]() -> QCoro::Task<> {
        engine::Database *db = co_await openMainZota();
        storeModuleMap(*db, rows);
    }());
}

QCoro::Task<> ModuleMapEditor::addWorkStation()
{
    if (nameBox_.isEmpty())
        co_return;
    const QString name = text::trimBlanks(nameBox_);
    if (name.size() > kWorkStationNameWidth) {
        co_await inform(windowtext::kNameTooLong);
        co_return;
    }
    // Stays false after a duplicate or a failed step, and the list is then not refilled.
    bool added = false;
    co_await runEditorStep([&]() -> QCoro::Task<> {
        const auto set = co_await openComputerRegistration();
        for (; !set->eof(); set->moveNext()) {
            if (storedName(*set) == name) {
                // Closed before the box is awaited, so the table is not held open until the
                // operator answers.
                set->close();
                co_await inform(windowtext::kDuplicateWorkStation);
                co_return;
            }
        }
        set->addNew();
        set->setValue(QStringLiteral("ComputerTCPIP"), name + QLatin1Char(' '));
        // The added blank means an empty password is stored as one blank, the stored form of an
        // empty text.
        set->setValue(QStringLiteral("ComputerPassword"), text::trimBlanks(passwordBox_) + QLatin1Char(' '));
        set->update();
        set->close();
        added = true;
    }());
    if (added)
        co_await FillWorkStationList();
}

QCoro::Task<> ModuleMapEditor::removeWorkStation()
{
    // Taken as a copy before the step, because the lists may be cleared while it runs. Without a
    // selection the name is empty.
    const QString name = selected_ >= 0 ? text::trimBlanks(names_.at(selected_)) : QString();
    bool removed = false;
    co_await runEditorStep([&]() -> QCoro::Task<> {
        const auto set = co_await openComputerRegistration();
        // The lists are cleared here because `removed` stays false on this path, so no refill
        // follows.
        if (set->recordCount() == 0) {
            set->close();
            names_.clear();
            passwords_.clear();
            selected_ = -1;
            co_await inform(windowtext::kNothingToRemove);
            co_return;
        }
        for (; !set->eof(); set->moveNext()) {
            if (storedName(*set) == name) {
                set->remove();
                // Only the first row with the name is deleted.
                break;
            }
        }
        set->close();
        removed = true;
    }());
    if (removed)
        co_await FillWorkStationList();
}

QCoro::Task<> ModuleMapEditor::FillWorkStationList()
{
    co_await runEditorStep([&]() -> QCoro::Task<> {
        const auto set = co_await openComputerRegistration();
        // Cleared only once the table is open, so a failed opening leaves the old list in place.
        names_.clear();
        passwords_.clear();
        selected_ = -1;
        for (; !set->eof(); set->moveNext()) {
            names_ << set->value(QStringLiteral("ComputerTCPIP")).toString();
            passwords_ << set->value(QStringLiteral("ComputerPassword")).toString();
        }
        set->close();
    }());
    // Rows keep the order in which they were added, so after addWorkStation the last one is the
    // new work-station.
    if (!names_.isEmpty())
        selectWorkStation(int(names_.size()) - 1);
}

void ModuleMapEditor::selectWorkStation(int index)
{
    // An index out of range changes neither the selection nor the two boxes.
    if (index < 0 || index >= names_.size())
        return;
    selected_ = index;
    nameBox_ = names_.at(index);
    passwordBox_ = passwords_.at(index);
}

} // namespace cc::calendar
