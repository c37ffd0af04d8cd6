#include "calendar/ModuleMapEditor.h"

#include "calendar/CalendarTables.h"
#include "calendar/CalendarWindowTexts.h"
#include "calendar/EditorStep.h"
#include "calendar/ModuleMapTables.h"
#include "calendar/SetupRowAccess.h"

#include "db/DatabaseFiles.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/WriteStep.h"
#include "platform/text/Padding.h"
#include "platform/ui/MessageBox.h"

namespace cc::calendar {

namespace {

const QString kRegistrationTable = QLatin1String(kComputerRegistrationTable);

void inform(const char *text)
{
    ui::messageBox(QLatin1String(text), ui::Icon::Information);
}

void writeMapRow(db::Recordset &set, const ConnectionMapRow &row)
{
    set.setValue(QStringLiteral("TCPIP"), storedText(row.tcpIp));
    set.setValue(QStringLiteral("TCPEncript"), storedText(row.tcpEncript));
    set.setValue(QStringLiteral("LinkNumber"), row.linkNumber);
}

// `OpenComputerRegistration`: the registration table of MainZOTA, made (in
// the window's two-column form) when missing.
std::shared_ptr<db::Recordset> openComputerRegistration()
{
    db::Database &db = openMainZota();
    if (!db.tableExists(kRegistrationTable))
        CreateWorkStationRegistrationTable(db);
    return db.openRecordset(kRegistrationTable, db::RecordsetType::Table);
}

QString storedName(const db::Recordset &set)
{
    return text::trimBlanks(set.value(QStringLiteral("ComputerTCPIP")).toString());
}

} // namespace

void storeModuleMap(db::Database &db, const std::vector<ConnectionMapRow> &rows)
{
    const QString table = connectionMapTableName(dbaccess::dataSuffix());
    db::JoinedStep step(QStringLiteral("module map"));
    if (!db.tableExists(table))
        CreateConnectionMapWithoutRows(db);
    const auto set = db.openRecordset(table, db::RecordsetType::Table);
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

void ModuleMapEditor::LoadModuleMap()
{
    runEditorStep([&] {
        const std::optional<std::vector<ConnectionMapRow>> rows = readConnectionMap(openMainZota());
        if (!rows)
            return;
        for (std::size_t k = 0; k < rows->size() && k < entries_.size(); ++k) {
            entries_[k].address = (*rows)[k].tcpIp;
            entries_[k].password = (*rows)[k].tcpEncript;
        }
    });
}

void ModuleMapEditor::SaveModuleMap()
{
    std::vector<ConnectionMapRow> rows;
    for (int k = 0; k < kModuleCount; ++k) {
        const ModuleMapEntry &entry = entries_[static_cast<std::size_t>(k)];
        rows.push_back({text::trimBlanks(entry.address), text::trimBlanks(entry.password), k});
    }
    runEditorStep([&] { storeModuleMap(openMainZota(), rows); });
}

void ModuleMapEditor::addWorkStation()
{
    if (nameBox_.isEmpty())
        return;
    const QString name = text::trimBlanks(nameBox_);
    if (name.size() > kWorkStationNameWidth) {
        inform(windowtext::kNameTooLong);
        return;
    }
    bool added = false;
    runEditorStep([&] {
        const auto set = openComputerRegistration();
        for (; !set->eof(); set->moveNext()) {
            if (storedName(*set) == name) {
                set->close();
                inform(windowtext::kDuplicateWorkStation);
                return;
            }
        }
        set->addNew();
        set->setValue(QStringLiteral("ComputerTCPIP"), name + QLatin1Char(' '));
        set->setValue(QStringLiteral("ComputerPassword"), text::trimBlanks(passwordBox_) + QLatin1Char(' '));
        set->update();
        set->close();
        added = true;
    });
    if (added)
        FillWorkStationList();
}

void ModuleMapEditor::removeWorkStation()
{
    const QString name = selected_ >= 0 ? text::trimBlanks(names_.at(selected_)) : QString();
    bool removed = false;
    runEditorStep([&] {
        const auto set = openComputerRegistration();
        if (set->recordCount() == 0) {
            set->close();
            names_.clear();
            passwords_.clear();
            selected_ = -1;
            inform(windowtext::kNothingToRemove);
            return;
        }
        for (; !set->eof(); set->moveNext()) {
            if (storedName(*set) == name) {
                set->remove();
                break;
            }
        }
        set->close();
        removed = true;
    });
    if (removed)
        FillWorkStationList();
}

void ModuleMapEditor::FillWorkStationList()
{
    runEditorStep([&] {
        const auto set = openComputerRegistration();
        names_.clear();
        passwords_.clear();
        selected_ = -1;
        for (; !set->eof(); set->moveNext()) {
            names_ << set->value(QStringLiteral("ComputerTCPIP")).toString();
            passwords_ << set->value(QStringLiteral("ComputerPassword")).toString();
        }
        set->close();
    });
    if (!names_.isEmpty())
        selectWorkStation(int(names_.size()) - 1);
}

void ModuleMapEditor::selectWorkStation(int index)
{
    if (index < 0 || index >= names_.size())
        return;
    selected_ = index;
    nameBox_ = names_.at(index);
    passwordBox_ = passwords_.at(index);
}

} // namespace cc::calendar
