// The program's side of the data guard: the bracket OpenDataGuard / CloseDataGuard
// around every open of a database file, the data-guard mode that selects the
// password family, and the program's copies of what the guard gives back.
#pragma once

#include <QString>

#include <functional>

namespace cc::dataguard {

// 7 selects the local password family; any other value (the program writes 0)
// the main family.
inline constexpr qint16 kLocalFamilyMode = 7;
inline constexpr qint16 kMainFamilyMode = 0;

qint16 dataGuardMode();
void setDataGuardMode(qint16 mode);

// The program's copies, filled by each OpenDataGuard (empty at first).
struct DataGuardCopies {
    QString LocalPassword;       // the local family's password of the file just bracketed
    QString MidFilePassword;     // the middle part of its main password
    QString MidFilePasswordOld;
    QString DAO36Code;           // its storage format code
};
const DataGuardCopies &dataGuardCopies();

// Hands the guard the program's copies and the pieces, announces the open of
// path with the current mode and takes the copies back. For the main family it
// then runs the password-migration hook with the path.
void OpenDataGuard(const QString &path);
void CloseDataGuard(const QString &path);

// Set by the database-files layer: moves a main-family file from the previous
// to the current password and closes workspace 0.
void setPasswordMigrationHook(std::function<void(const QString &path)> hook);

// Back to the state at start (tests).
void resetDataGuardBracket();

} // namespace cc::dataguard
