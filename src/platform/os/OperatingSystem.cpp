#include "platform/os/OperatingSystem.h"

#include "platform/registry/Registry.h"

#include <QSysInfo>

namespace cc::os {

namespace {

bool &windowsNT()
{
    static bool nt = true;
    return nt;
}

} // namespace

bool IsWindowsNT()
{
    return windowsNT();
}

void setWindowsNT(bool nt)
{
    windowsNT() = nt;
}

QString ReadComputerName()
{
    QString name;
    registry::RegGetString(registry::Hive::LocalMachine, QLatin1String(kComputerNameKey), QLatin1String(kComputerNameValue), name);
    if (!name.trimmed().isEmpty())
        return name;
    return QSysInfo::machineHostName().toUpper();
}

} // namespace cc::os
