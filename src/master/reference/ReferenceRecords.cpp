/*
 * Translates between the fixed-width texts on the wire and ReferenceRow. Requests are cut by
 * position and trimmed, with a document's date checked on the way in; replies are a marker
 * followed by padded fields. The two families share the layouts and differ in the text table
 * chosen by kind and in how the fourth field is read and written.
 */
#include "master/reference/ReferenceRecords.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/text/Regional.h"

#include <QRegularExpression>

namespace cc::master::reference {

namespace {

using cc::text::FieldSpec;
using cc::text::FixedRecord;

// Positions count from 1 and the fields adjoin: Description covers 71 to 120, so Fourth begins at
// 121 and ends at 140.
constexpr FieldSpec kSaveRequest[] = {
    {"Key", 1, 20}, {"Name", 21, 50}, {"Description", 71, 50}, {"Fourth", 121, 20}};
static_assert(cc::text::fieldsDoNotOverlap(kSaveRequest));

constexpr auto kListFields = cc::text::consecutiveFields({{"Key", 20}, {"Name", 50}, {"Description", 50}, {"Fourth", 20}});
static_assert(cc::text::layoutLength(kListFields) == 140);

constexpr auto kFoundFields = cc::text::consecutiveFields({{"Name", 50}, {"Description", 50}, {"Fourth", 20}});
static_assert(cc::text::layoutLength(kFoundFields) == 120);

// Filled by position, so the order must follow the members of ReferenceTexts. All are string
// views, and two swapped texts would compile unnoticed.
const ReferenceTexts kDocuments{
    clientsvc::kGetAllDocuments,   clientsvc::kFindDocument,  clientsvc::kAddDocuments,
    clientsvc::kDeleteDocument,    u"@@DocumentsInfo@@",      u"@@EOF-AllDocument@@",
    u"@@DocumentFound@@",          u"@@DocumentNotFound@@",   u"@@AddDocumentIsDone@@",
    u"@@DeletingDocumentIsDone@@",
};

const ReferenceTexts kProductCompetitors{
    clientsvc::kGetAllProductCompetitor,    clientsvc::kFindProductCompetitor,
    clientsvc::kAddProductCompetitor,       clientsvc::kDeleteProductCompetitor,
    u"@@ProductCompetitorInfo@@",           u"@@EOF-AllProductCompetitor@@",
    u"@@ProductCompetitorFound@@",          u"@@ProductCompetitorNotFound@@",
    u"@@AddProductCompetitorIsDone@@",      u"@@DeletingProductCompetitorIsDone@@",
};

// A document without a day gives an empty text, which leaves the field blank. Sent back in a save,
// that blank would be read as day 0, not as no day.
QString fourthOnTheWire(ReferenceKind kind, const ReferenceRow &row)
{
    if (kind == ReferenceKind::ProductCompetitor)
        return cc::text::trimBlanks(row.group);
    return row.day ? cc::text::strTrimmed(*row.day) : QString();
}

template <class Record>
void setTrimmed(Record &record, std::string_view field, const QString &value)
{
    record.set(field, cc::text::trimBlanks(value));
}

} // namespace

const ReferenceTexts &referenceTexts(ReferenceKind kind)
{
    return kind == ReferenceKind::Document ? kDocuments : kProductCompetitors;
}

QString requestedKey(QStringView request)
{
    return cc::text::trimBlanks(cc::text::fieldAt(request, 1, 20));
}

// A blank field gives 0.0. "38000", "38000.5" and ".5" match the plain form and are read as
// numbers; "1e5" or "12/03" does not match and is tried as a date. Both ways end in the same range
// check.
std::optional<double> readDocumentDay(QStringView field)
{
    const QString text = cc::text::trimBlanks(field);
    if (text.isEmpty())
        return 0.0;
    static const QRegularExpression plainNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    std::optional<double> day;
    if (plainNumber.match(text).hasMatch()) {
        day = cc::text::val(text);
    } else {
        const QDateTime date = cc::text::readRegionalDate(text);
        if (date.isValid())
            day = cc::text::dayNumber(date);
    }
    // An unreadable field and a day out of range both come back as nothing, so the caller refuses
    // them with the same message.
    return day ? cc::text::dayNumberInRange(*day) : std::nullopt;
}

SaveRequest readSaveRequest(ReferenceKind kind, QStringView request)
{
    const FixedRecord record(kSaveRequest, request);
    SaveRequest read;
    read.row.key = record.trimmed("Key");
    read.row.name = record.trimmed("Name");
    read.row.description = record.trimmed("Description");
    if (kind == ReferenceKind::ProductCompetitor) {
        read.row.group = record.trimmed("Fourth");
    } else {
        // Passes the raw field, as readDocumentDay trims it itself. An empty result is what sets
        // the refusal; the other fields never refuse a request here.
        read.row.day = readDocumentDay(record.field("Fourth"));
        if (!read.row.day)
            read.refusal = QStringLiteral("The date \"%1\" is neither a day number nor a date.")
                               .arg(record.trimmed("Fourth"));
    }
    return read;
}

QString referenceListRecord(ReferenceKind kind, const ReferenceRow &row)
{
    FixedRecord record(kListFields);
    setTrimmed(record, "Key", row.key);
    setTrimmed(record, "Name", row.name);
    setTrimmed(record, "Description", row.description);
    record.set("Fourth", fourthOnTheWire(kind, row));
    return referenceTexts(kind).recordMarker.toString() + record.text();
}

QString referenceFoundReply(ReferenceKind kind, const ReferenceRow &row)
{
    FixedRecord record(kFoundFields);
    setTrimmed(record, "Name", row.name);
    setTrimmed(record, "Description", row.description);
    record.set("Fourth", fourthOnTheWire(kind, row));
    return referenceTexts(kind).foundMarker.toString() + record.text();
}

} // namespace cc::master::reference
