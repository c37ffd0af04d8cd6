/*
 * Builds the request texts sent to the sibling modules and cuts their fixed-width answers into
 * fields. The two layout tables drive the readers: each reader looks its values up by field name,
 * so a name must be spelled alike in table and reader.
 */
#include "transfer/TransferRecords.h"

#include "platform/text/FixedRecord.h"
#include "platform/text/Padding.h"

namespace cc::transfer {

namespace {

// Each entry is a name, a first position counted from 1, and a length: Password covers 51 to 70,
// so Hint starts at 71.
constexpr text::FieldSpec kGeneralLedgerUser[] = {
    {"Description", 1, 50}, {"Password", 51, 20}, {"Hint", 71, 50}, {"HintAnswer", 121, 20}, {"MasterKey", 141, 20}};
static_assert(text::fieldsDoNotOverlap(kGeneralLedgerUser));

constexpr text::FieldSpec kInventoryItem[] = {{"Description", 25, 50},   {"SmallestUnit", 90, 24},
                                              {"PrincipalCode", 129, 15}, {"LargestUnit", 144, 15},
                                              {"Content", 159, 15}};
static_assert(text::fieldsDoNotOverlap(kInventoryItem));

} // namespace

QString findGLUserRequest(QStringView userId)
{
    return QLatin1String(signintext::kFindGLUser) + text::padRight(text::trimBlanksView(userId), 20);
}

QString findInventoryItemRequest(QStringView code)
{
    const QString trimmed = text::trimBlanks(code);
    // A code of 7 characters gives "007" and so "07"; one of 12 gives "0012" and so "12".
    const QString length = QStringLiteral("00") + QString::number(trimmed.size());
    return QLatin1String(inventorytext::kFindItem) + length.right(2) + trimmed;
}

GeneralLedgerUser readGeneralLedgerUser(QStringView record)
{
    const text::FixedRecord fields(kGeneralLedgerUser, record.toString());
    return {fields.trimmed("Description"), fields.trimmed("Password"), fields.trimmed("Hint"),
            fields.trimmed("HintAnswer")};
}

InventoryItem readInventoryItem(QStringView record)
{
    const text::FixedRecord fields(kInventoryItem, record.toString());
    return {fields.trimmed("Description"), fields.trimmed("SmallestUnit"), fields.trimmed("PrincipalCode"),
            fields.trimmed("LargestUnit"), fields.trimmed("Content")};
}

} // namespace cc::transfer
