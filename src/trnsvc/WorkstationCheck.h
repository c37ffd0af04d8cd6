// The work-station password check of the transaction service ("@@TEST@@" and
// "@@GETALLRECORDS@@"): the calling work-station must be registered in
// ComputerRegistration of the main database and send the registered password.
//
// The identity is matched by the database's own text comparison (as a bound
// parameter); the password by an exact, case-sensitive comparison of the trimmed
// texts, against the first registration of that identity. A check that cannot be
// made (the main database does not open, the registrations cannot be read) never
// lets the work-station in: it counts as an unregistered work-station.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace cc::trnsvc {

enum class WorkstationVerdict {
    Passed = 0,         // registered, and the password matches
    NotRegistered = 1,  // no registration of that identity, or no check possible
    WrongPassword = 10, // registered with another password
};

// The work-station registrations the check reads.
class WorkstationRegistry {
public:
    virtual ~WorkstationRegistry() = default;
    // The stored password of the first registration of this identity (compared as
    // the database compares text); nothing when the identity is not registered.
    // Throws when the registrations cannot be read.
    virtual std::optional<QString> passwordOf(const QString &identity) = 0;
};

// ComputerRegistration of the main database, opened by OpenFileTCP at each look-up.
class RegisteredWorkstations : public WorkstationRegistry {
public:
    std::optional<QString> passwordOf(const QString &identity) override;
};

// `CheckWorkstationPassword`: looks the identity up; both texts are trimmed here.
WorkstationVerdict CheckWorkstationPassword(WorkstationRegistry &registry, QStringView identity,
                                            QStringView password);

// The same for a transaction command text: the identity at positions 1-15, the
// password at 16-30.
WorkstationVerdict checkWorkstationRequest(WorkstationRegistry &registry, QStringView commandText);

// The answer to a verdict: "@@OK@@", "@@NoTCP@@" or "@@WrongPassword@@".
QString workstationAnswer(WorkstationVerdict verdict);

} // namespace cc::trnsvc
