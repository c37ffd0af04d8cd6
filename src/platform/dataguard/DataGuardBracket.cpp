/*
 * Wraps each database open in a call to the data guard, with the mode, the copied values and the
 * migration hook kept in one program-wide state. Set the mode before OpenDataGuard, since it
 * decides whether the hook runs, and read dataGuardCopies() afterwards. Nothing here locks that
 * state.
 */
#include "platform/dataguard/DataGuardBracket.h"

#include "platform/dataguard/DataGuard.h"
#include "platform/dataguard/PasswordPieces.h"

namespace cc::dataguard {

namespace {

struct BracketState {
    qint16 mode = kMainFamilyMode;
    DataGuardCopies copies;
    std::function<void(const QString &)> migrate;
};

BracketState &state()
{
    static BracketState s;
    return s;
}

} // namespace

qint16 dataGuardMode()
{
    return state().mode;
}

void setDataGuardMode(qint16 mode)
{
    state().mode = mode;
}

const DataGuardCopies &dataGuardCopies()
{
    return state().copies;
}

void OpenDataGuard(const QString &path)
{
    BracketState &s = state();
    DataGuard &guard = DataGuard::instance();
    const PasswordPieces &pieces = passwordPieces();

    guard.LocalPassword = s.copies.LocalPassword;
    guard.LocalPasswordDao350 = pieces.OldFormatLocalPassword;
    guard.LocalPasswordDao360 = pieces.LocalFilePassword;
    guard.MidFilePassword = s.copies.MidFilePassword;
    guard.MidFilePasswordOld = s.copies.MidFilePasswordOld;
    guard.DAO36Code = s.copies.DAO36Code;

    // The guard takes both arguments by reference, so it gets local copies; a change it made would
    // not reach the stored mode or the caller's path.
    qint16 mode = s.mode;
    QString guardedPath = path;
    guard.OpenZUKData(mode, guardedPath);

    s.copies.MidFilePasswordOld = guard.MidFilePasswordOld;
    s.copies.MidFilePassword = guard.MidFilePassword;
    s.copies.LocalPassword = guard.LocalPassword;
    s.copies.DAO36Code = guard.DAO36Code;

    // Runs last so that the hook already finds this file's values in dataGuardCopies().
    if (s.mode != kLocalFamilyMode && s.migrate)
        s.migrate(path);
}

void CloseDataGuard(const QString &path)
{
    qint16 mode = state().mode;
    QString guardedPath = path;
    DataGuard::instance().CloseZUKData(mode, guardedPath);
}

void setPasswordMigrationHook(std::function<void(const QString &path)> hook)
{
    state().migrate = std::move(hook);
}

// The migration hook stays installed; only the mode and the copies are cleared.
void resetDataGuardBracket()
{
    BracketState &s = state();
    s.mode = kMainFamilyMode;
    s.copies = DataGuardCopies{};
}

} // namespace cc::dataguard
