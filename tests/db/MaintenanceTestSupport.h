// Helpers of the maintenance tests: database files made with chosen tables and
// rows, what a file holds when opened with a password, and the files of a folder.
#pragma once

#include "support/DbFilesTestSupport.h"

#include "db/MaintenanceFiles.h"

#include "platform/engine/Recordset.h"

#include <QDir>
#include <QMap>

namespace cc::db::test {

// Makes the file with the password and the tables, each with `rows` rows
// (Code "C0", "C1", ... and Qty 0, 1, ...).
inline void makeFile(const QString &path, const QString &password, const QStringList &tables, int rows = 3)
{
    auto db = cc::engine::Engine::instance().defaultWorkspace()->createDatabase(path, creationConnectText(password));
    for (const QString &table : tables) {
        const QString name = QLatin1Char('[') + table + QLatin1Char(']');
        db->execute(QStringLiteral("CREATE TABLE %1 (Code Text(20), Qty Long)").arg(name));
        for (int i = 0; i < rows; ++i)
            db->execute(QStringLiteral("INSERT INTO %1 (Code, Qty) VALUES (?, ?)").arg(name),
                        {QStringLiteral("C%1").arg(i), i});
    }
    db->close();
}

// Row count of every table of the file opened with the password; empty when
// the file does not open with it.
inline QMap<QString, int> rowCounts(const QString &path, const QString &password)
{
    QMap<QString, int> counts;
    try {
        auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(path, false, false,
                                                                              openConnectText(password));
        for (const QString &table : db->tableNames())
            counts[table] = db->openRecordset(table)->recordCount();
        db->close();
    } catch (const cc::engine::DbError &) {
        return {};
    }
    return counts;
}

inline void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

inline QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Makes the chosen file steps fail for the life of the object.
class InjectedFault {
public:
    explicit InjectedFault(FileStepFault fault) { setFileStepFault(std::move(fault)); }
    ~InjectedFault() { setFileStepFault({}); }
    InjectedFault(const InjectedFault &) = delete;
    InjectedFault &operator=(const InjectedFault &) = delete;
};

inline FileStepFault failing(FileStep which)
{
    return [which](FileStep step, const QString &) { return step == which; };
}

} // namespace cc::db::test
