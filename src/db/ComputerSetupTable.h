// The ComputerSetup table: this computer's set-up, one row in MainLocalZOTA and
// the server's row in MainZOTA. Every statement on it, and every spelling of
// its columns, is here, taken from its declared layout
// (schema::computerSetupLayout()); the rest of the program names a column by
// SetupColumn.
#pragma once

#include <QString>
#include <QVariant>

namespace cc::engine {
class Database;
class Recordset;
} // namespace cc::engine

namespace cc::db {

// The columns, in the order of the declared layout.
enum class SetupColumn {
    Role,              // 0 not set up, 1 work-station, 2 server
    InfoCenterAddress, // the info-center's address
    ClosingMode,       // 1 monthly, 2 weekly closing
    LinkPassword,      // the password of the info-center link
    InfoCenterModule,  // the module number of the info-center
    LoginBypass,       // 1: the start goes to the main window without the log-in
    OldPassword,       // kept one blank: nothing reads it
    ComputerName,      // this computer's name (the local row)
    LoginPassword,     // this computer's log-in password (the local row)
    PasswordHint,      // the hint the password window can show
    KeptLoginPassword, // the log-in password kept for the bypass
    Location,          // the location name; older tables lack the column
};

// "ComputerSetup".
QString computerSetupTableName();
// The column's name as the layout declares it.
QString setupColumnName(SetupColumn column);

// A value of the current row, or of the row being added or edited: as stored;
// setupText() without blanks at either end (no value reads as empty text).
QVariant setupValue(const engine::Recordset &row, SetupColumn column);
QString setupText(const engine::Recordset &row, SetupColumn column);
int setupNumber(const engine::Recordset &row, SetupColumn column);
// Sets a value of the row being added or edited.
void setSetupValue(engine::Recordset &row, SetupColumn column, const QVariant &value);
// Whether the record set has the column (an older table lacks Location).
bool hasSetupColumn(const engine::Recordset &row, SetupColumn column);

// `CreateComputerSetupTable`: the table and its index on SetupDatabase, from the
// declared layout, in one step; errors are raised.
void CreateComputerSetupTable();
void createComputerSetupTable(engine::Database &database);

// The table of SetupDatabase into SetupRecordset, made once when it cannot be
// opened; a second failure reaches the caller.
engine::Recordset &openComputerSetupTable();

// An older table (eleven columns or fewer) lacks the location column: it gets
// it, and its first row one blank there, in one step.
bool needsLocationColumn(engine::Database &database);
void addLocationColumn(engine::Database &database);

} // namespace cc::db
