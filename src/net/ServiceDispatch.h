// A service's dispatch table while the start-up puts the handlers into it.
//
// The service lists its commands in their order (text, match position, what its
// dispatcher does around each) and names each text as a constant in its header.
// The folders that own the commands install their handlers by those constants,
// each from its <Folder>Install.cpp, all called from the one composition root of
// the start-up:
//
//     install(userId, useridsvc::kFindUserID, findUserId);
//
// A text that is not in the service's table stops the start-up with
// UnknownCommand: a mistyped command text must not leave a command without its
// handler while the server seems to run. A command whose handler is never
// installed is answered "@@ERROR<command>@@Not available.".
#pragma once

#include "net/DispatchTable.h"
#include "net/Family.h"

#include <QSet>
#include <QString>
#include <QStringView>

#include <memory>
#include <stdexcept>

namespace cc::net {

// A handler the start-up cannot install; the start-up stops with its message.
class InstallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The service has no command of this text that takes a handler.
class UnknownCommand : public InstallError {
public:
    UnknownCommand(Family service, const QString &command);
    const QString &command() const { return command_; }

private:
    QString command_;
};

class ServiceDispatch {
public:
    explicit ServiceDispatch(Family family);
    virtual ~ServiceDispatch();
    ServiceDispatch(const ServiceDispatch &) = delete;
    ServiceDispatch &operator=(const ServiceDispatch &) = delete;

    Family family() const { return family_; }
    // The table with every handler installed so far: what the service serves with.
    DispatchTablePtr table() const { return table_; }

protected:
    // Lists a command whose handler a folder installs (the dispatcher's own
    // entries, such as acknowledgements, take none).
    void takesHandler(const QString &command) { installable_.insert(command); }
    bool takesHandler(QStringView command) const { return installable_.contains(command.toString()); }

    // Puts the handler in the place of the command's entries, keeping their
    // order; false when the command takes no handler.
    virtual bool place(QStringView command, CommandHandler handler);

    const std::shared_ptr<DispatchTable> table_ = std::make_shared<DispatchTable>();

private:
    friend void install(ServiceDispatch &service, QStringView command, CommandHandler handler);
    Family family_;
    QSet<QString> installable_;
};

// Installs the handler of a command; UnknownCommand when the service's table
// has no such command.
void install(ServiceDispatch &service, QStringView command, CommandHandler handler);

} // namespace cc::net
