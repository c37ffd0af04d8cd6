/*
 * Decides whether a calling work-station may go on and turns the decision into reply text.
 * checkWorkstationRequest cuts identity and password out of the command text,
 * CheckWorkstationPassword fetches the stored password through the registry and compares, and
 * workstationAnswer words the verdict. A registry that throws leads to a refusal plus a warning in
 * the log, not to an exception for the caller.
 */
#include "trnsvc/WorkstationCheck.h"

#include "db/DatabaseHandles.h"
#include "db/Openers.h"
#include "db/WorkstationRegistrationTable.h"
#include "platform/text/Padding.h"

#include <QDebug>

#include <exception>

namespace cc::trnsvc {

std::optional<QString> RegisteredWorkstations::passwordOf(const QString &identity)
{
    // Must come first: the next line dereferences the handle of the database opened here.
    cc::db::OpenFileTCP();
    return cc::db::registeredPassword(*cc::db::programDatabases().WorkstationCheckDatabase, identity);
}

WorkstationVerdict CheckWorkstationPassword(WorkstationRegistry &registry, QStringView identity,
                                            QStringView password)
{
    std::optional<QString> stored;
    try {
        stored = registry.passwordOf(cc::text::trimBlanks(identity));
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("work-station check not possible, work-station refused: %1")
                                    .arg(QString::fromLocal8Bit(error.what()));
        return WorkstationVerdict::NotRegistered;
    } catch (...) {
        qWarning().noquote() << QStringLiteral("work-station check not possible, work-station refused");
        return WorkstationVerdict::NotRegistered;
    }
    if (!stored)
        return WorkstationVerdict::NotRegistered;
    // Blanks around either text do not count, but case does: stored "Ab1 " matches "Ab1" and not
    // "ab1".
    return cc::text::trimBlanks(*stored) == cc::text::trimBlanks(password) ? WorkstationVerdict::Passed
                                                                           : WorkstationVerdict::WrongPassword;
}

WorkstationVerdict checkWorkstationRequest(WorkstationRegistry &registry, QStringView commandText)
{
    // An identity shorter than 15 characters must be padded by the sender, or the password's first
    // characters are read as part of it.
    return CheckWorkstationPassword(registry, cc::text::fieldAt(commandText, 1, 15),
                                    cc::text::fieldAt(commandText, 16, 15));
}

QString workstationAnswer(WorkstationVerdict verdict)
{
    switch (verdict) {
    case WorkstationVerdict::Passed: return QStringLiteral("@@OK@@");
    case WorkstationVerdict::NotRegistered: return QStringLiteral("@@NoTCP@@");
    case WorkstationVerdict::WrongPassword: return QStringLiteral("@@WrongPassword@@");
    }
    // Reached by a value outside the enumeration, which is answered as a refusal.
    return QStringLiteral("@@NoTCP@@");
}

} // namespace cc::trnsvc
