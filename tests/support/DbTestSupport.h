// Shared set-up of the engine-layer tests: a temporary folder for the files,
// the creation and open texts the system writes, and a way to read the engine
// error number an action fails with.
#pragma once

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"
#include "platform/engine/WriteStep.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>

namespace cc::engine::test {

inline QString createText(const QString &password)
{
    return QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=") + password;
}

inline QString openText(const QString &password)
{
    return QStringLiteral(";pwd=") + password;
}

// Adds one row to `table`, a value per column named in `row`.
inline void insertRow(Database &db, const QString &table, const QVariantMap &row)
{
    QStringList marks;
    for (int i = 0; i < row.size(); ++i)
        marks << QStringLiteral("?");
    db.execute(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                   .arg(table, row.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               row.values());
}

// The engine error number `action` fails with; 0 when it does not fail.
inline int errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DbError &error) {
        return error.number();
    }
    return 0;
}

class DbTest : public ::testing::Test
{
protected:
    void TearDown() override { Engine::instance().closeAll(); }

    QString path(const QString &name) const { return dir_.filePath(name); }

    std::shared_ptr<Workspace> defaultWorkspace() const { return Engine::instance().defaultWorkspace(); }

    std::shared_ptr<Database> create(const QString &name = QStringLiteral("test.db"),
                                     const QString &password = QStringLiteral("secret"))
    {
        return defaultWorkspace()->createDatabase(path(name), createText(password));
    }

    std::shared_ptr<Database> open(const QString &name = QStringLiteral("test.db"),
                                   const QString &password = QStringLiteral("secret"),
                                   bool exclusive = false)
    {
        return defaultWorkspace()->openDatabase(path(name), exclusive, false, openText(password));
    }

    // All values of one column of a query, in the order the query gives them.
    static QVariantList column(Database &db, const QString &sql, const QString &field,
                               const QVariantList &params = {})
    {
        QVariantList values;
        auto set = db.openRecordset(sql, RecordsetType::Snapshot, params);
        for (; !set->eof(); set->moveNext())
            values.append(set->value(field));
        set->close();
        return values;
    }

    QTemporaryDir dir_;
};

} // namespace cc::engine::test
