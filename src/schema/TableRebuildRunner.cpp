// Rebuild of a table whose stored layout is too old for added columns.
#include "schema/QuotedName.h"
#include "schema/TableCreation.h"
#include "schema/UpgradeRunner.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/WriteStep.h"

namespace cc::schema {

namespace {

// The column the rebuild tests: by name, or by its 1-based stored position.
const engine::FieldDef *probeOf(const engine::TableDef &def, const TableRebuild &rebuild)
{
    // A declared name takes precedence over a position. The result is a pointer that runRebuild
    // goes on using, so the definition must stay alive as long as the probe does.
    if (rebuild.probeColumn)
        return def.field(QLatin1String(rebuild.probeColumn));
    // Position 3 reads index 2. The default position 0 gives -1 and, like a position past the last
    // column, ends as nullptr, which runRebuild reports as Failed.
    const int at = rebuild.probePosition - 1;
    if (at < 0 || at >= def.fields().size())
        return nullptr;
    return &def.fields()[at];
}

bool isCurrent(const engine::FieldDef &probe, const TableRebuild &rebuild)
{
    // A required size of 0 is not tested. Otherwise the match is exact: with 20 required, a column
    // of size 10 and one of size 50 both lead to a rebuild.
    if (rebuild.requiredSize != 0 && probe.size != rebuild.requiredSize)
        return false;
    return !rebuild.requiredType || probe.type == *rebuild.requiredType;
}

QString newTableName(const TableRebuild &rebuild, const QString &oldName, const UpgradeContext &context)
{
    // The twin's base name wins over the tail and is always built in the plain form, so a node
    // code, year or period in the old name does not carry over to it.
    if (rebuild.twinBaseName)
        return tableName(QLatin1String(rebuild.twinBaseName), NameForm::Plain, context.dataSuffix);
    return oldName + QLatin1String(rebuild.twinTail);
}

} // namespace

TableResult runRebuild(engine::Database &db, const TableRebuild &rebuild, const UpgradeContext &context,
                       const TableMakerByName &makeNew)
{
    const QString name = rebuild.table.name(context.dataSuffix, context.nameParts(rebuild.table.nameSource));
    TableResult result(QLatin1String(rebuild.name), name);
    engine::TableDef def;
    try {
        // All these exits keep the initial outcome Missing, including an empty name, which is what
        // a name form gets when its year or period code is absent.
        if (name.isEmpty() || !db.isOpen() || !db.tableExists(name))
            return result;
        def = db.tableDef(name);
    } catch (const engine::DbError &) {
        return result;
    }
    const engine::FieldDef *probe = probeOf(def, rebuild);
    if (!probe) {
        result.outcome = TableOutcome::Failed;
        result.detail = QStringLiteral("The table has no column to test.");
        return result;
    }
    if (isCurrent(*probe, rebuild)) {
        result.outcome = TableOutcome::UpToDate;
        return result;
    }

    TableMakerByName make = makeNew;
    // The caller's maker comes first and the declared layout is the fallback. A table declared
    // without a layout needs makeNew, or it ends as Skipped before anything is written.
    if (!make && rebuild.table.layout) {
        const TableLayout *layout = rebuild.table.layout;
        make = [layout](engine::Database &d, const QString &newName) { createTable(d, *layout, newName); };
    }
    if (!make) {
        result.outcome = TableOutcome::Skipped;
        result.detail = QStringLiteral("No creator for %1.").arg(QLatin1String(rebuild.creator));
        return result;
    }

    const QString newName = newTableName(rebuild, def.name(), context);
    try {
        engine::JoinedStep step(QStringLiteral("table rebuild"));
        if (db.tableExists(newName))
            db.execute(QStringLiteral("DROP TABLE ") + quotedName(newName));
        make(db, newName);
        // Rows are copied column by column of the same name; a column of the
        // old table that the new one lacks would be lost, so it stops the rebuild.
        const engine::TableDef made = db.tableDef(newName);
        // This check comes before the copy and the drop, while the old table still holds every
        // value; raising here leaves the step without done().
        for (const engine::FieldDef &field : def.fields())
            if (!made.hasField(field.name))
                engine::raise(engine::err::UnknownInsertField, field.name);
        db.execute(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(quotedName(newName), quotedName(def.name())));
        // The old table has to go before the rename, because the new one takes over its name.
        db.execute(QStringLiteral("DROP TABLE ") + quotedName(def.name()));
        db.renameTable(newName, def.name());
        step.done();
        result.outcome = TableOutcome::Upgraded;
    } catch (const engine::DbError &error) {
        result.outcome = TableOutcome::Failed;
        result.detail = error.description();
    } catch (const TableNameRefused &error) {
        result.outcome = TableOutcome::Failed;
        result.detail = QString::fromUtf8(error.what());
    }
    return result;
}

} // namespace cc::schema
