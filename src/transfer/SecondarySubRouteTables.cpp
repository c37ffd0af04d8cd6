/*
 * Answers whether a customer key or a sub-route exists, and adds an outlet to a sub-route's
 * sequence table. sequenceTableOf has to run before addSecondarySubRoute, which takes the table
 * name it returns and expects that table to be there. An addition writes to two places, a numbered
 * row in the sequence table and a fixed-width slot in the customer's SecondCC texts, and both
 * carry the same position. Database errors are not caught here but pass to the caller.
 */
#include "transfer/SecondarySubRouteTables.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/QuotedName.h"
#include "schema/TableNames.h"

namespace cc::transfer {

namespace {

// A slot is a position part of 8 characters and a code part of 12, so the two part widths must add
// up to this one. Ten slots take 200 characters of a text.
constexpr int kSlotWidth = 20;
constexpr int kSlotsPerText = 10;
constexpr int kSequencePart = 8;
constexpr int kCodePart = 12;

QString customerTable()
{
    return schema::tableName(schema::customerLayout(), db::dataSuffix());
}

// True when the query finds a row.
bool anyRow(engine::Database &db, const QString &sql, const QVariantList &params)
{
    const auto rows = db.openRecordset(sql, engine::RecordsetType::Snapshot, params);
    const bool found = !rows->eof();
    rows->close();
    return found;
}

int columnWidth(const char *column)
{
    return schema::customerLayout().column(QLatin1String(column))->size;
}

} // namespace

bool customerKeyExists(engine::Database &db, const QString &salesman, const QString &outlet,
                       const QString &primarySubRoute)
{
    return anyRow(db,
                  QLatin1String("Select Code from ") + customerTable() +
                      QLatin1String(" Where HandleBySalesman = ? And Code = ? And UnderSubRouteCode = ?"),
                  {salesman, outlet, primarySubRoute});
}

bool subRouteInTable(engine::Database &db, const QString &code)
{
    const QString table =
        schema::tableName(schema::geographyLayout(schema::GeographyLevel::SubRoute), db::dataSuffix());
    return anyRow(db, QLatin1String("Select Code from ") + table + QLatin1String(" Where Code = ?"), {code});
}

QString importSlot(int position, const QString &code)
{
    // Position 5 with code "SR01" gives a blank, "5" and six blanks, then "SR01" and eight blanks,
    // 20 characters in all. A code longer than 12 is cut.
    return text::cut(text::padRight(QLatin1Char(' ') + QString::number(position), kSequencePart), kSequencePart) +
           text::cut(text::padRight(code, kCodePart), kCodePart);
}

SlotTexts withImportSlot(SlotTexts texts, int slot, const QString &content)
{
    // Padding comes first because replace works only at positions the string already has: an empty
    // text could not take slot 2 at offset 20.
    texts.secondCC1 = text::padRight(texts.secondCC1, columnWidth("SecondCC1"));
    texts.secondCC2 = text::padRight(texts.secondCC2, columnWidth("SecondCC2"));
    texts.secondCC3 = text::padRight(texts.secondCC3, columnWidth("SecondCC3"));
    if (slot < 1 || slot > kImportSlots)
        return texts;
    QString &target = slot <= 10 ? texts.secondCC1 : slot <= 20 ? texts.secondCC2 : texts.secondCC3;
    // Slot 13 falls in SecondCC2 at offset ((13 - 1) % 10) * 20 = 40, so characters 40 to 59 are
    // overwritten and the other slots keep their places.
    target.replace(((slot - 1) % kSlotsPerText) * kSlotWidth, kSlotWidth,
                   text::cut(text::padRight(content, kSlotWidth), kSlotWidth));
    return texts;
}

QString sequenceTableOf(engine::Database &db, const QString &code)
{
    const schema::NodeCode subRoute{code};
    const QString table = schema::tableName(schema::subRouteSequenceLayout(), db::dataSuffix(), subRoute);
    if (!table.isEmpty() && db.tableExists(table))
        return table;
    return schema::CreateSubRouteSequenceTable(db, db::dataSuffix(), subRoute);
}

SequenceAddition addSecondarySubRoute(engine::Database &db, const QString &table, const QString &outlet,
                                      const QString &code, int slot, const QString &stamp)
{
    // A sub-route code may hold blanks and marks ("SR 01", "A(1)"): the name is
    // quoted, so it never reads as another table and an alias.
    const QString quoted = schema::quotedName(table);
    // An outlet already listed ends the call here, so importing the same file again changes
    // neither its position nor the customer's slot.
    if (anyRow(db, QLatin1String("Select OutletCode from ") + quoted + QLatin1String(" Where OutletCode = ?"),
               {outlet}))
        return SequenceAddition::AlreadyThere;
    int rows = 0;
    {
        const auto count = db.openRecordset(QLatin1String("Select Count(*) As N from ") + quoted,
                                            engine::RecordsetType::Snapshot);
        rows = count->value(0).toInt();
        count->close();
    }
    // The new outlet goes to the end: seven rows give position 8, an empty table gives 1.
    const int position = rows + 1;
    db.execute(QLatin1String("Insert into ") + quoted +
                   QLatin1String(" (NoUrut, OutletCode, RegistrationType, LastUpdate) Values (?, ?, 0, ?)"),
               {position, outlet, stamp});

    const auto customer = db.openRecordset(QLatin1String("Select SecondCC1, SecondCC2, SecondCC3 from ") +
                                               customerTable() + QLatin1String(" Where Code = ?"),
                                           engine::RecordsetType::Snapshot, {outlet});
    // Without a customer record there is no slot to fill, but the sequence row has been written,
    // so the result is still Added.
    if (customer->eof()) {
        customer->close();
        return SequenceAddition::Added;
    }
    const SlotTexts texts = withImportSlot({customer->value(0).toString(), customer->value(1).toString(),
                                            customer->value(2).toString()},
                                           slot, importSlot(position, code));
    customer->close();
    db.execute(QLatin1String("Update ") + customerTable() +
                   QLatin1String(" Set SecondCC1 = ?, SecondCC2 = ?, SecondCC3 = ? Where Code = ?"),
               {texts.secondCC1, texts.secondCC2, texts.secondCC3, outlet});
    return SequenceAddition::Added;
}

} // namespace cc::transfer
