/*
 * Answers from a process-wide flag, from the registry with the host name as fallback, and from the
 * running executable's file name.
 */
#include "platform/os/OperatingSystem.h"

#include "platform/registry/Registry.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>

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
    // Trimming only decides the fallback: a name with spaces around it is returned with them.
    if (!name.trimmed().isEmpty())
        return name;
    return QSysInfo::machineHostName().toUpper();
}

QString programPath()
{
    // Only the last suffix is dropped: server.1.bin gives server.1, and below server.1.Exe.
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("ccserver");
    return settings::Settings::programFolder() + QLatin1Char('/') + name + QStringLiteral(".Exe");
}

} // namespace cc::os
