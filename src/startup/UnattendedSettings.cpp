/*
 * Gathers the answers for an unattended set-up and log-in from the settings into one
 * UnattendedSettings. read() starts from the row that NewServerRow::fromSettings gives, lays the
 * [Unattended] keys over it and then checks the values. A bad value does not stop the reading; it
 * adds a line to problems, which the caller can show.
 */
#include "startup/UnattendedSettings.h"

#include "platform/settings/Settings.h"

namespace cc::startup {

namespace {

// `key` is written whole ("Unattended/Role"), so that a search for it finds where it is read.
QString text(const char *key, const QString &fallback = {})
{
    return settings::Settings::value(QLatin1String(key), fallback).toString().trimmed();
}

// A value longer than its column would be refused when the row is stored.
void checkWidth(QStringList &problems, const char *key, const QString &value, int width)
{
    // This only reports: the value stays uncut in the result. With a width of 14, 14 characters
    // pass and 15 add a problem.
    if (value.size() > width)
        problems << QStringLiteral("[Unattended] %1 is longer than %2 characters").arg(QLatin1String(key)).arg(width);
}

} // namespace

UnattendedSettings UnattendedSettings::read()
{
    UnattendedSettings s;
    s.makeServer = text("Unattended/Role").compare(QLatin1String("server"), Qt::CaseInsensitive) == 0;
    s.loginPassword = text("Unattended/LoginPassword");
    s.newServer = NewServerRow::fromSettings();
    s.newServer.infoCenterAddress = text("Unattended/InfoCenterAddress", s.newServer.infoCenterAddress);
    s.newServer.linkPassword = text("Unattended/LinkPassword", s.newServer.linkPassword);
    s.newServer.location = text("Unattended/Location", s.newServer.location);

    bool ok = true;
    const QString module = text("Unattended/InfoCenterModule");
    // An empty key keeps the module number from fromSettings, and so does a bad one: 13 adds a
    // problem line and leaves the number alone.
    if (!module.isEmpty()) {
        const int number = module.toInt(&ok);
        if (ok && number >= 0 && number <= 12)
            s.newServer.infoCenterModule = qint16(number);
        else
            s.problems << QStringLiteral("[Unattended] InfoCenterModule is not a module number (0 to 12)");
    }
    const QString bypass = text("Unattended/LoginBypass");
    // Unlike the texts above, this has no fallback: without the key the result is 0, whatever
    // fromSettings gave.
    s.newServer.loginBypass = (bypass == QLatin1String("1") || bypass.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                                  ? 1
                                  : 0;
    checkWidth(s.problems, "LoginPassword", s.loginPassword, 14);
    checkWidth(s.problems, "InfoCenterAddress", s.newServer.infoCenterAddress, 15);
    checkWidth(s.problems, "LinkPassword", s.newServer.linkPassword, 12);
    checkWidth(s.problems, "Location", s.newServer.location, 20);
    return s;
}

} // namespace cc::startup
