/*
 * Reads and changes the level tables through recordsets and SQL on the engine database. Each table
 * name is built from level, node and data suffix by levelTableName and is quoted into the SQL,
 * while codes are bound as parameters. Adding and removing a member create a missing table first,
 * whereas storeLevelMember expects its table to exist. No transaction is opened here, so grouping
 * several changes is up to the caller.
 */
#include "master/ManPowerLevelTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/QuotedName.h"
#include "schema/TableNames.h"

namespace cc::master {

namespace {

using cc::engine::RecordsetType;

// Level3 leaves the switch and shares the return after it. Without a default label, a compiler
// that warns about unhandled enumerators can point out a newly added level; creatorLevel is built
// the same way.
const cc::schema::TableLayout &layoutOf(HierarchyLevel level)
{
    switch (level) {
    case HierarchyLevel::Executive: return cc::schema::manPowerLevel1ExecutiveLayout();
    case HierarchyLevel::Level2: return cc::schema::manPowerLevel2Layout();
    case HierarchyLevel::Level3: break;
    }
    return cc::schema::manPowerLevel3Layout();
}

cc::schema::ManPowerLevel creatorLevel(HierarchyLevel level)
{
    switch (level) {
    case HierarchyLevel::Executive: return cc::schema::ManPowerLevel::Level1Executive;
    case HierarchyLevel::Level2: return cc::schema::ManPowerLevel::Level2;
    case HierarchyLevel::Level3: break;
    }
    return cc::schema::ManPowerLevel::Level3;
}

QString selectLevelByCode(const QString &table)
{
    return QLatin1String("Select * from ") + cc::schema::quotedName(table) + QLatin1String(" Where Code = ?");
}

// An empty text goes to the column as an empty QVariant, not as an empty string.
QVariant textValue(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

QString levelTableName(HierarchyLevel level, const QString &node)
{
    // The executives have a single table, so any node passed along is ignored.
    if (level == HierarchyLevel::Executive)
        return cc::schema::tableName(layoutOf(level), cc::db::dataSuffix());
    return cc::schema::tableName(layoutOf(level), cc::db::dataSuffix(), cc::schema::NodeCode{node});
}

std::vector<LevelMember> levelMembers(cc::engine::Database &db, const QString &table)
{
    std::vector<LevelMember> members;
    if (table.isEmpty())
        return members;
    // A read that fails halfway also drops the rows already collected, so a caller gets the whole
    // level or nothing.
    try {
        const auto rows = db.openRecordset(QLatin1String("Select * from ") + cc::schema::quotedName(table) + QLatin1String(" order by Code"),
                                           RecordsetType::Snapshot);
        for (; !rows->eof(); rows->moveNext())
            members.push_back({rows->value(QStringLiteral("Code")).toString(), rows->value(QStringLiteral("Name")).toString(),
                               rows->value(QStringLiteral("Stamp")).toString()});
        rows->close();
    } catch (const cc::engine::DbError &) {
        members.clear(); // a missing or unreadable level has no members on the wire
    }
    return members;
}

// Does nothing for a table that exists, so writers can call it before each change.
void ensureLevelTable(cc::engine::Database &db, HierarchyLevel level, const QString &node)
{
    const QString table = levelTableName(level, node);
    if (!table.isEmpty() && db.tableExists(table))
        return;
    cc::schema::CreateManPowerLevelTable(db, creatorLevel(level), cc::db::dataSuffix(), cc::schema::NodeCode{node});
}

void addLevelMember(cc::engine::Database &db, HierarchyLevel level, const QString &node, const QString &code,
                    const QString &name)
{
    ensureLevelTable(db, level, node);
    const QString table = levelTableName(level, node);
    const auto rows = db.openRecordset(selectLevelByCode(table), RecordsetType::Dynaset, {code});
    // A row that is already there keeps its Name and Stamp, unlike in storeLevelMember, which
    // overwrites them.
    if (rows->eof()) {
        rows->addNew();
        rows->setValue(QStringLiteral("Code"), code);
        rows->setValue(QStringLiteral("Name"), textValue(name));
        rows->update();
    }
    rows->close();
}

void removeLevelMember(cc::engine::Database &db, HierarchyLevel level, const QString &node, const QString &code)
{
    // The Delete needs a table to run on, so a missing one is created first.
    ensureLevelTable(db, level, node);
    db.execute(QLatin1String("Delete from ") + cc::schema::quotedName(levelTableName(level, node)) + QLatin1String(" Where Code = ?"),
               {code});
}

bool emptyLevelTable(cc::engine::Database &db, const QString &table)
{
    // DeleteLevel1Executive relies on this test, as it also passes names of tables that were never
    // created.
    if (table.isEmpty() || !db.tableExists(table))
        return false;
    db.execute(QLatin1String("Delete from ") + cc::schema::quotedName(table));
    return true;
}

// Looks the code up before writing, so uploading the same code twice leaves one row with the later
// name and Stamp.
void storeLevelMember(cc::engine::Database &db, const QString &table, const LevelMember &member)
{
    const auto rows = db.openRecordset(selectLevelByCode(table), RecordsetType::Dynaset, {member.code});
    if (rows->eof()) {
        rows->addNew();
    } else {
        rows->moveFirst();
        rows->edit();
    }
    rows->setValue(QStringLiteral("Code"), member.code);
    rows->setValue(QStringLiteral("Name"), textValue(member.name));
    rows->setValue(QStringLiteral("Stamp"), textValue(member.stamp));
    rows->update();
    rows->close();
}

} // namespace cc::master
