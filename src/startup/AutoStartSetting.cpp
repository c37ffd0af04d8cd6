/*
 * Loads the two start-up registry values into a selection and, once the operator confirms, writes
 * the new choice back. The constructor must read first, since the save compares the RunServices
 * text found then with the program's own path. Switching a value off stores an empty text and does
 * not delete it.
 */
#include "startup/AutoStartSetting.h"

#include "platform/os/OperatingSystem.h"
#include "platform/registry/Registry.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"


namespace cc::startup {

namespace {

using registry::Hive;

QString readValue(const char *key, const char *name)
{
    QString value;
    registry::RegGetString(Hive::LocalMachine, QLatin1String(key), QLatin1String(name), value);
    return value;
}

// Writes are not checked: a refused write leaves the setting as it was.
void writeValue(const char *key, const char *name, const QString &text)
{
    QString value = text;
    registry::RegSetValue(Hive::LocalMachine, QLatin1String(key), registry::REG_SZ, QLatin1String(name), value);
}

} // namespace

bool autoStartMenuEnabled()
{
    return !os::IsWindowsNT();
}

AutoStartSetting::AutoStartSetting()
{
    shownHighest_ = readValue(kRunServicesKey, kHighestValue);
    const QString regular = readValue(kRunKey, kRegularValue);
    // A text of blanks alone counts as unset. With both values filled Regular wins; with neither,
    // the selection stays at its initial Highest, not None.
    if (!regular.trimmed().isEmpty()) {
        selected_ = StartPriority::Regular;
        regularText_ = regular;
    }
}

QCoro::Task<bool> AutoStartSetting::save(StartPriority choice)
{
    const ui::Answer answer = co_await ui::messageBox(QStringLiteral("Are you sure to save this setting ?"),
                                                      ui::Icon::Question, ui::Buttons::OKCancel);
    if (answer != ui::Answer::OK)
        co_return false;
    const QString path = os::programPath();
    // Exact, case-sensitive match: a RunServices entry holding another path is left alone by
    // Regular and None, while Highest overwrites it.
    const bool ownHighest = shownHighest_ == path;
    switch (choice) {
    case StartPriority::Highest:
        writeValue(kRunServicesKey, kHighestValue, path);
        writeValue(kRunKey, kRegularValue, QString());
        break;
    case StartPriority::Regular:
        writeValue(kRunKey, kRegularValue, path);
        if (ownHighest)
            writeValue(kRunServicesKey, kHighestValue, QString());
        break;
    case StartPriority::None:
        if (ownHighest)
            writeValue(kRunServicesKey, kHighestValue, QString());
        // Cleared whatever it holds, with no ownership test.
        writeValue(kRunKey, kRegularValue, QString());
        break;
    }
    co_return true;
}

} // namespace cc::startup
