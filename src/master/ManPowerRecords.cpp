/*
 * Builds the fixed-width texts of the man-power list and takes apart those a client sends. The
 * layouts are constexpr tables whose lengths are checked at compile time, so a wrong width stops
 * the build instead of shifting fields on the wire. Whole rows are copied between a ManPower and a
 * record by manPowerColumns, matched by field name, while the shorter records are filled field by
 * field. The level record and the hierarchy Stamp are put together as plain strings.
 */
#include "master/ManPowerRecords.h"

#include "master/ManPowerTable.h"
#include "net/RecordMessage.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <array>

namespace cc::master {

namespace {

using cc::text::FieldSpec;
using cc::text::FieldWidth;
using cc::text::FixedRecord;

// Positions 1-760, shared by the save request and the find reply.
constexpr FieldWidth kCommonFields[] = {
    {"Code", 20},          {"Name", 50},           {"Address1", 50},       {"Address2", 50},
    {"City", 20},          {"Region", 20},         {"Country", 20},        {"Zip", 20},
    {"HomePhone", 20},     {"MobilePhone", 20},    {"Fax", 20},            {"EmailAddress", 50},
    {"WebAddress", 50},    {"ManPowerTitle", 50},  {"BankName", 50},       {"Account1", 50},
    {"Account2", 50},      {"COACode", 20},        {"COAName", 50},        {"ReferencePerson", 20},
    {"HomePhoneRP", 20},   {"MobilePhoneRP", 20},  {"ManPowerPassword", 20}};
constexpr std::size_t kCommonCount = std::size(kCommonFields);

// Lays the common fields and then the tail end to end, each starting where the last one stopped.
// The common widths add up to 760, so a tail begins at 761: CanvassVan in the save request, but
// Stamp in the find reply, which moves CanvassVan to 815 there.
template <std::size_t M>
constexpr std::array<FieldSpec, kCommonCount + M> withTail(const FieldWidth (&tail)[M])
{
    std::array<FieldSpec, kCommonCount + M> layout{};
    int position = 1;
    for (std::size_t i = 0; i < kCommonCount + M; ++i) {
        const FieldWidth &field = i < kCommonCount ? kCommonFields[i] : tail[i - kCommonCount];
        layout[i] = FieldSpec{field.name, position, field.width};
        position += field.width;
    }
    return layout;
}

constexpr FieldWidth kSaveTail[] = {{"CanvassVan", 20}, {"PersenAuthorized", 20}};
constexpr FieldWidth kFindTail[] = {{"Stamp", 54}, {"CanvassVan", 20}, {"PersenAuthorized", 20}};
constexpr auto kSaveRequest = withTail(kSaveTail);
constexpr auto kFindReply = withTail(kFindTail);
static_assert(cc::text::layoutLength(kSaveRequest) == 800);
static_assert(cc::text::layoutLength(kFindReply) == 854);
// Ties the layout to the constant that readers of the Stamp use; a changed width in the common
// fields fails here.
static_assert(cc::text::findField(kFindReply, "Stamp")->position == kFindRecordStampPosition);

// The marker fills its 17 characters exactly, so Code starts at 18 with no gap.
constexpr auto kLevel0Record = cc::text::consecutiveFields({{"Marker", 17},
                                                            {"Code", 20},
                                                            {"NameField", 50},
                                                            {"Stamp", 54},
                                                            {"ManPowerPassword", 20},
                                                            {"InUse", 20},
                                                            {"RowCount", 20}});
static_assert(cc::text::layoutLength(kLevel0Record) == 201);

constexpr auto kBatchRecord = cc::text::consecutiveFields(
    {{"Code", 20}, {"NameField", 50}, {"Stamp", 54}, {"ManPowerPassword", 20}});
static_assert(cc::text::layoutLength(kBatchRecord) == 144);

constexpr auto kVanRecord = cc::text::consecutiveFields({{"Marker", 28}, {"CanvassVan", 20}});

bool onlyBlanks(const QString &text)
{
    return cc::text::trimBlanksView(text).isEmpty();
}

} // namespace

ManPower readManPowerSaveRequest(QStringView request)
{
    ManPower manPower;
    // The save layout has no Stamp field, so a save request carries no place in the hierarchy.
    manPowerColumns().read(FixedRecord(kSaveRequest, request), manPower);
    return manPower;
}

QString manPowerFindRecord(const ManPower &manPower)
{
    FixedRecord record(kFindReply);
    manPowerColumns().write(manPower, record);
    // Set after the column copy so that these values are the ones that stay. A text of blanks is
    // replaced by an empty one, which leaves the field blank over its full width.
    record.set("Stamp", onlyBlanks(manPower.stamp) ? QString() : manPower.stamp);
    record.set("CanvassVan", onlyBlanks(manPower.canvassVan) ? QString() : manPower.canvassVan);
    return record.text();
}

QString manPowerNameField(const ManPower &manPower)
{
    // "Anna" with the title "Manager" becomes Anna, 21 blanks, Manager and 18 blanks. The inner
    // padding keeps the title at position 26 however short the name is.
    return cc::text::padRight(cc::text::padRight(cc::text::cut(manPower.name, 25), 25)
                                  + cc::text::trimBlanks(manPower.title),
                              50);
}

QString manPowerLevel0Record(const ManPower &manPower, bool inUse, qsizetype rowCount)
{
    FixedRecord record(kLevel0Record);
    record.set("Marker", u"@@SendingLevel0@@")
        .set("Code", manPower.code)
        .set("NameField", manPowerNameField(manPower))
        .set("Stamp", cc::text::trimBlanksView(manPower.stamp))
        .set("ManPowerPassword", manPower.password)
        .set("InUse", inUse ? u"1" : u"0")
        .set("RowCount", cc::text::strTrimmed(double(rowCount)));
    return record.text();
}

// Leaves out the marker, the in-use flag and the row count of the level-0 record, so no lock
// look-up is needed to build it.
QString manPowerBatchRecord(const ManPower &manPower)
{
    FixedRecord record(kBatchRecord);
    record.set("Code", manPower.code)
        .set("NameField", manPowerNameField(manPower))
        .set("Stamp", cc::text::trimBlanksView(manPower.stamp))
        .set("ManPowerPassword", manPower.password);
    return record.text();
}

QString canvassVanRecord(const ManPower &manPower)
{
    FixedRecord record(kVanRecord);
    record.set("Marker", kSendingAssingedWareHouse).set("CanvassVan", cc::text::trimBlanksView(manPower.canvassVan));
    return record.text();
}

QString manPowerLevelRecord(int level, bool first, QStringView node, const QString &code, const QString &name,
                            const QString &stamp)
{
    // arg() works on the marker alone, so a percent sign in the node or a name is left as it is.
    // After the header come 17, 20 and 50 characters, and the Stamp runs unpadded from the 88th to
    // the end.
    return cc::net::numberedHeader(first, node) + QStringLiteral("@@SendingLevel%1@@").arg(level)
           + cc::text::padRight(cc::text::trimBlanksView(code), 20) + cc::text::padRight(cc::text::trimBlanksView(name), 50)
           + (stamp.isEmpty() ? QStringLiteral(" ") : stamp);
}

LevelUpload readLevelUpload(QStringView text)
{
    LevelUpload upload;
    static const QString kBase = QStringLiteral("@@ServerMasterManPowerLevel");
    if (!text.startsWith(kBase))
        return upload;
    // From "@@ServerMasterManPowerLevel2E01@@" the tail is "2E01", and the fields start right
    // behind the second "@@".
    const QStringView rest = text.mid(kBase.size());
    const qsizetype end = rest.indexOf(u"@@");
    if (end < 0)
        return upload;
    upload.wellFormed = true;
    upload.tail = rest.left(end).toString();
    const QStringView fields = rest.mid(end + 2);
    upload.code = cc::text::trimBlanks(cc::text::fieldAt(fields, 1, 20));
    // In a field built like manPowerNameField the title starts after 25 characters, so the cut
    // drops it; the second trim removes the blanks that filled up a short name.
    upload.name = cc::text::trimBlanks(cc::text::cut(cc::text::trimBlanks(cc::text::fieldAt(fields, 21, 50)), 25));
    // Code and name take 20 + 50 characters. A shorter text simply gives an empty Stamp.
    upload.stamp = fields.mid(70).toString();
    return upload;
}

QString hierarchyStamp(int level, QStringView executiveField, QStringView level2Field)
{
    // Each level adds a slot of 18 characters to those above it, and three slots make 54. Level 2
    // under E01 gives Level1Executive with 3 blanks, Level2E01 with 9 blanks, then 18 blanks.
    // Level 0 adds no slot, and the resulting blanks are how OrganizeManPowerHierarchy takes a
    // man-power out.
    QString stamp;
    if (level >= 1)
        stamp += cc::text::padRight(u"Level1Executive", 18);
    if (level >= 2)
        stamp += QStringLiteral("Level2") + cc::text::fieldAt(executiveField, 1, 12);
    if (level >= 3)
        stamp += QStringLiteral("Level3") + cc::text::fieldAt(level2Field, 1, 12);
    return cc::text::padRight(stamp, kStampWidth);
}

} // namespace cc::master
