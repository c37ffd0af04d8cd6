#include "net/ServiceDispatch.h"

namespace cc::net {

UnknownCommand::UnknownCommand(Family service, const QString &command)
    : InstallError(QStringLiteral("The %1 service has no command \"%2\" to install a handler for.")
                       .arg(QLatin1String(familyName(service)), command)
                       .toStdString())
    , command_(command)
{
}

ServiceDispatch::ServiceDispatch(Family family) : family_(family) {}

ServiceDispatch::~ServiceDispatch() = default;

bool ServiceDispatch::place(QStringView command, CommandHandler handler)
{
    return takesHandler(command) && table_->setHandler(command, std::move(handler));
}

void install(ServiceDispatch &service, QStringView command, CommandHandler handler)
{
    if (!service.place(command, std::move(handler)))
        throw UnknownCommand(service.family(), command.toString());
}

} // namespace cc::net
