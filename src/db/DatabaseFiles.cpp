#include "db/DatabaseFiles.h"

#include "platform/dataguard/DataGuard.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"

#include <QDir>

namespace cc::db {

QString dataSuffix()
{
    return cc::text::trimBlanks(cc::dataguard::DataGuard::instance().GuardDataSuffix());
}

bool isHistoryYear(QStringView year)
{
    if (year.size() != 4)
        return false;
    for (QChar c : year) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString databaseBaseName(DbFile file, QStringView year)
{
    switch (file) {
    case DbFile::Main: return QStringLiteral("MainZOTA");
    case DbFile::MainLocal: return QStringLiteral("MainlocalZOTA");
    case DbFile::Current: return QStringLiteral("SvrSumCC");
    case DbFile::History: return QStringLiteral("SvTrnCC") + year.toString();
    }
    return {};
}

QString dataFolderPath()
{
    return QDir(cc::settings::Settings::programFolder()).filePath(QLatin1String(kDataFolder));
}

QString databasePath(DbFile file, QStringView year)
{
    const bool history = file == DbFile::History;
    if (history != !year.isEmpty() || (history && !isHistoryYear(year)))
        return {};
    const QString name = databaseBaseName(file, year) + QLatin1Char('.') + dataSuffix();
    if (file == DbFile::Current || history)
        return QDir(dataFolderPath()).filePath(name);
    return QDir(cc::settings::Settings::programFolder()).filePath(name);
}

void MakeDataFolder()
{
    QDir(cc::settings::Settings::programFolder()).mkdir(QLatin1String(kDataFolder));
}

bool isLocalFamilyFile(DbFile file)
{
    return file == DbFile::MainLocal || file == DbFile::History;
}

} // namespace cc::db
