#include "transfer/ExportPart.h"

#include "db/MaintenanceFiles.h"
#include "platform/engine/DiscardedFile.h"
#include "platform/settings/Settings.h"

namespace cc::transfer {

namespace {

constexpr auto kExportPartKey = "Transfer/UnfinishedExport";
constexpr auto kExportPartEnding = ".db~";

// Stores the note at once: a kill a moment later must find it.
void noteExportParts(const QStringList &parts)
{
    if (parts.isEmpty())
        settings::Settings::remove(QLatin1String(kExportPartKey));
    else
        settings::Settings::setValue(QLatin1String(kExportPartKey), parts);
    settings::Settings::sync();
}

// The part, its journal and whatever else the engine keeps under its name;
// false when something of it stays, each such file named on standard error.
bool removePartFiles(const QString &part)
{
    const QStringList left = engine::discardFile(part);
    for (const QString &file : left)
        db::noteMaintenance(QStringLiteral("could not remove %1, left by a price-list export; the next start "
                                           "tries again")
                                .arg(file));
    return left.isEmpty();
}

} // namespace

QString exportPartPath(const QString &destination)
{
    return destination + QLatin1String(kExportPartEnding);
}

void beginExportPart(const QString &part)
{
    QStringList parts = unfinishedExportParts();
    if (!parts.contains(part)) {
        parts.append(part);
        noteExportParts(parts);
    }
    removePartFiles(part);
}

void removeExportPart(const QString &part)
{
    if (!removePartFiles(part))
        return;
    QStringList parts = unfinishedExportParts();
    if (parts.removeAll(part) > 0)
        noteExportParts(parts);
}

QStringList unfinishedExportParts()
{
    QStringList parts = settings::Settings::value(QLatin1String(kExportPartKey)).toStringList();
    parts.removeAll(QString());
    return parts;
}

void clearUnfinishedExport()
{
    const QStringList parts = unfinishedExportParts();
    if (parts.isEmpty())
        return;
    QStringList kept;
    for (const QString &part : parts) {
        // The note is the server's own; a path edited into it by hand that
        // names no part is left alone, and forgotten.
        if (part.endsWith(QLatin1String(kExportPartEnding)) && !removePartFiles(part))
            kept.append(part);
    }
    noteExportParts(kept);
}

} // namespace cc::transfer
