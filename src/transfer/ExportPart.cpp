#include "transfer/ExportPart.h"

#include "platform/engine/DiscardedFile.h"
#include "platform/settings/Settings.h"

namespace cc::transfer {

namespace {

constexpr auto kExportPartKey = "Transfer/UnfinishedExport";
constexpr auto kExportPartEnding = ".db~";

// The part, its journal and whatever else the engine keeps under its name.
void removePartFiles(const QString &part)
{
    engine::discardFile(part);
}

} // namespace

QString exportPartPath(const QString &destination)
{
    return destination + QLatin1String(kExportPartEnding);
}

void beginExportPart(const QString &part)
{
    settings::Settings::setValue(QLatin1String(kExportPartKey), part);
    settings::Settings::sync();
    removePartFiles(part);
}

void removeExportPart(const QString &part)
{
    removePartFiles(part);
    settings::Settings::remove(QLatin1String(kExportPartKey));
    settings::Settings::sync();
}

QString unfinishedExportPart()
{
    return settings::Settings::value(QLatin1String(kExportPartKey)).toString();
}

void clearUnfinishedExport()
{
    const QString part = unfinishedExportPart();
    if (part.isEmpty())
        return;
    // The note is the server's own; a path edited into it by hand that names
    // no part is left alone.
    if (part.endsWith(QLatin1String(kExportPartEnding)))
        removePartFiles(part);
    settings::Settings::remove(QLatin1String(kExportPartKey));
    settings::Settings::sync();
}

} // namespace cc::transfer
