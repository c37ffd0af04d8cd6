// The work-station registrations, `ComputerRegistration` of MainZOTA: the
// work-stations the master calendar service and the transaction service's link
// tests let in, each with its password. The info-center link makes the table in
// its three-column form, the calendar window in its two-column form; both serve
// alike. Registrations keep the order in which they were added. Every statement
// on the table, and the only spelling of its columns, is here, taken from its
// declared layouts (schema::computerRegistrationLayout(),
// schema::workStationRegistrationLayout()).
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::db {

struct WorkstationRegistration {
    QString computerTcpIp;     // the work-station's name
    QString computerPassword;

    bool operator==(const WorkstationRegistration &) const = default;
};

// "ComputerRegistration".
QString registrationTableName();

// The creators; each fails (engine::DbError) when the table exists.
// `CreateComputerRegistrationTable`: the three-column form of the info-center link.
void CreateComputerRegistrationTable(engine::Database &db);
// `CreateWorkStationRegistrationTable`: the two-column form of the calendar window.
void CreateWorkStationRegistrationTable(engine::Database &db);

// The rows in stored order, names and passwords trimmed: empty when the file
// holds no such table, nothing when the table is there but cannot be read.
std::optional<std::vector<WorkstationRegistration>> readRegistrations(engine::Database &db);
// The rows in stored order, as they are stored; the table is made (window form)
// when missing.
std::vector<WorkstationRegistration> storedRegistrations(engine::Database &db);

// The stored password of the first registration of this identity (compared as
// the engine compares text, as a bound parameter); nothing when there is none.
// Raises engine::DbError when the table cannot be read.
std::optional<QString> registeredPassword(engine::Database &db, const QString &identity);

// Stores a work-station: the first row with the same name (trimmed) takes the
// password, else a row is added; texts are stored trimmed, an empty one as one
// blank; the table is made (link form) when missing. An empty name stores
// nothing: false.
bool storeRegistration(engine::Database &db, QStringView name, QStringView password);

// Adds a work-station as the calendar window does, the texts as given; false
// when a row of that name (trimmed) is there already. The table is made (window
// form) when missing.
bool addRegistration(engine::Database &db, const QString &name, const QString &storedName,
                     const QString &storedPassword);

// Deletes the first row of that name (trimmed); false when the table holds no
// row at all. The table is made (window form) when missing.
bool removeRegistration(engine::Database &db, const QString &name);

// Deletes every work-station whose name (trimmed) is not among `keep`, in one
// step; the number deleted. A missing table deletes nothing.
int removeRegistrationsNotIn(engine::Database &db, const QSet<QString> &keep);

} // namespace cc::db
