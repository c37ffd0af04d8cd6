/*
 * Writes one record's columns into the card row of a visit and key, updating the row when it
 * exists and adding it otherwise. The same table maker serves the search and the insert, so either
 * can create the year's table.
 */
#include "calls/checklists/CheckListCardTable.h"

#include "calls/NumberedRows.h"
#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/QuotedName.h"
#include "schema/TableNames.h"

namespace cc::calls::checklists {

QString checkListCardTableName(const CheckListKind &kind, const QString &year)
{
    return schema::tableName(kind.cardLayout(), db::dataSuffix(), schema::Year{year});
}

void saveCheckListCardRow(engine::Database &history, const CheckListKind &kind, const QString &year,
                          const QString &descKey, const QString &descCode, const CallRow &columns)
{
    const QString name = checkListCardTableName(kind, year);
    const schema::TableMaker make
        = [&kind, &year](engine::Database &db) { kind.createCard(db, db::dataSuffix(), schema::Year{year}); };
    // The key goes in before the layout check so that it is checked too, and the search and the
    // insert then use the same values.
    CallRow keyed = columns;
    keyed.set("DescKey", descKey).set("DescCode", descCode);
    fitToLayout(keyed, kind.cardLayout());

    const auto found
        = schema::openCreatingTable(history,
                                    QStringLiteral("Select * From ") + schema::quotedName(name)
                                        + QStringLiteral(" Where ReferenceNumber = ? And DescKey = ? And DescCode = ?"),
                                    make, engine::RecordsetType::Dynaset,
                                    {keyed.value("ReferenceNumber"), keyed.value("DescKey"), keyed.value("DescCode")});
    if (found->eof()) {
        found->close();
        addNumberedRow(history, name, keyed, make);
        return;
    }
    // The row found already holds the key, so only the record's own columns are passed. They name
    // no other section's columns, which lets the sections of one visit gather in a single row.
    updateCurrentRow(*found, columns);
}

} // namespace cc::calls::checklists
