// The level tables of the man-power hierarchy in the current database:
// ServerMasterManPowerLevel1Executive (the executives), ServerMasterManPowerLevel2 +
// executive code (the level-2 members under him) and ServerMasterManPowerLevel3 +
// level-2 code (the level-3 members under that one), each + the data suffix, with
// Code, Name and Stamp. Names are built only from node codes that may stand in a
// table name; codes reach SQL as bound parameters.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master {

enum class HierarchyLevel { Executive = 1, Level2 = 2, Level3 = 3 };

// The table of a level (the node code is trimmed; the executives' table takes
// none); empty when the code cannot name a table.
QString levelTableName(HierarchyLevel level, const QString &node = {});

struct LevelMember {
    QString code;
    QString name;
    QString stamp;
};

// The members in Code order; empty when the table is missing or cannot be read.
std::vector<LevelMember> levelMembers(cc::engine::Database &db, const QString &table);

// Adds the member (code and name, Stamp empty) unless the code is there; the table
// is created when it is missing.
void addLevelMember(cc::engine::Database &db, HierarchyLevel level, const QString &node, const QString &code,
                    const QString &name);
// Deletes the member of the code, when there is one; a missing table is created empty.
void removeLevelMember(cc::engine::Database &db, HierarchyLevel level, const QString &node, const QString &code);

// Deletes every row of the table; false when the table is missing.
bool emptyLevelTable(cc::engine::Database &db, const QString &table);
// Creates the level table when it is missing.
void ensureLevelTable(cc::engine::Database &db, HierarchyLevel level, const QString &node);
// Edits the row of the code, or adds one.
void storeLevelMember(cc::engine::Database &db, const QString &table, const LevelMember &member);

} // namespace cc::master
