// The wire texts of the two reference tables the client modules keep on the
// server, the documents and the competitor products. Both families speak alike
// and differ only in their texts and their fourth column:
//
//   save request (behind the save command): key 1-20, name 21-70,
//       description 71-120, fourth column 121-140
//   find and delete requests: key 1-20
//   list record: record marker, key 20, name 50, description 50, fourth 20
//       (157 characters for documents, 165 for competitors)
//   found reply: found marker, name 50, description 50, fourth 20, no key
//       (137 and 146 characters)
//
// Every value goes trimmed, then padded or cut to its width. A document's date
// travels as its day number in the plain form ("38000", "38000.5"); a
// competitor's product group as its text.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace cc::master::reference {

enum class ReferenceKind { Document, ProductCompetitor };

// The texts of one family, its commands included (named by the client-module
// service).
struct ReferenceTexts {
    QStringView listCommand;
    QStringView findCommand;
    QStringView saveCommand;
    QStringView deleteCommand;
    QStringView recordMarker;
    QStringView endMarker;
    QStringView foundMarker;
    QStringView notFound;
    QStringView saved;
    QStringView deleted;
};

const ReferenceTexts &referenceTexts(ReferenceKind kind);

// One row of either table. `day` is the document's date as its day number (none
// when the row holds no date); `group` the competitor's product group.
struct ReferenceRow {
    QString key;
    QString name;
    QString description;
    QString group;
    std::optional<double> day;

    bool operator==(const ReferenceRow &) const = default;
};

// The key of a find, save or delete request: positions 1-20, trimmed.
QString requestedKey(QStringView request);

// A save request read: the row, or the reason it cannot be stored.
struct SaveRequest {
    ReferenceRow row;
    QString refusal; // empty when the row can be stored
};

// Reads a save request of the family. A document's date field is read as a day
// number when it is blank (day 0) or a plain number, otherwise as a day-first
// date text; a field that is neither, or a day outside the dates the engine
// holds, refuses the save.
SaveRequest readSaveRequest(ReferenceKind kind, QStringView request);

// The date field of a document save request as a day number; nothing when it
// reads as neither a number nor a date.
std::optional<double> readDocumentDay(QStringView field);

QString referenceListRecord(ReferenceKind kind, const ReferenceRow &row);
QString referenceFoundReply(ReferenceKind kind, const ReferenceRow &row);

} // namespace cc::master::reference
