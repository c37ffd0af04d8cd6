// The link and file tests of the transaction service. Their command stands at position
// 33 of the command text, behind the work-station's identity (1-15) and password (16-30):
//
//   "@@TestDateFile@@"   -> "@@FileDateTime@@" + the current database file's date and
//                           time of last change; no answer when the file is missing
//   "@@TEST@@"           -> "@@OK@@", "@@NoTCP@@" or "@@WrongPassword@@" by the
//                           work-station check
//   "@@GETALLRECORDS@@"  -> the same check; when it passes, the customer code list
//
// Every answer is sent once and awaited until it has left.
#pragma once

#include "net/CustomerCodeList.h"
#include "net/DispatchTable.h"

#include <QString>

#include <memory>
#include <optional>

namespace cc::net {

// The work-station registrations of the main database.
class WorkstationRegistry {
public:
    virtual ~WorkstationRegistry() = default;
    // The stored password of the first registration of this name (the name compared
    // as the database compares text); nothing when the name is not registered.
    // Throws when the registrations cannot be read.
    virtual std::optional<QString> passwordOf(Connection &connection, const QString &identity) = 0;
};

enum class WorkstationCheck {
    Passed = 0,         // registered, and the password matches
    Unknown = 1,        // no such work-station (also when the registrations cannot be read)
    WrongPassword = 10, // registered, with another password
};

// Compares the trimmed password with the trimmed stored one, exactly.
WorkstationCheck CheckWorkstationPassword(WorkstationRegistry &registry, Connection &connection,
                                          QStringView identity, QStringView password);

// The answer to a failed check: "@@NoTCP@@" or "@@WrongPassword@@".
QString WorkstationRefusal(WorkstationCheck result);

// The handlers. The file test continues the table's tests when the file is missing.
CommandHandler TestDateFileHandler(QString currentDatabaseFile);
CommandHandler LinkTestHandler(std::shared_ptr<WorkstationRegistry> registry);
CommandHandler GetAllRecordsHandler(std::shared_ptr<WorkstationRegistry> registry,
                                    std::shared_ptr<CustomerCodeSource> customers);

} // namespace cc::net
