// Table and index definitions, built field by field and appended to a
// database, or read back from one.
#pragma once

#include "platform/engine/FieldType.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace cc::engine {

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0; // Text: the most characters it takes; 0 = no limit (a memo)
    // Text only: an empty text is stored as such instead of being refused.
    bool allowZeroLength = false;
};

struct IndexDef
{
    QString name;    // per table: every table may have its own "Ndex"
    QString field;   // the (first) column it covers
    bool ascending = true;
    bool primary = false; // a primary index is also unique
    bool unique = false;
    // The columns after the first, each ascending, in order: an index on
    // several columns orders its rows by the first, then by these.
    QStringList thenBy{};

    // Every column the index covers, the first one first.
    QStringList fields() const;
};

class TableDef
{
public:
    TableDef() = default;
    explicit TableDef(const QString &name) : name_(name) {}

    // The name and the lists are read in place from a definition that stays,
    // and handed over by value from a temporary one (a definition a function
    // returned): a loop over db.tableDef(t).indexes() or a reference bound to
    // it keeps its own list, where one into the temporary would outlive it.
    const QString &name() const & { return name_; }
    QString name() && { return std::move(name_); }
    void setName(const QString &name) { name_ = name; }

    TableDef &addField(const QString &name, FieldType type, int size = 0);
    TableDef &addField(const FieldDef &field);
    TableDef &addIndex(const IndexDef &index);
    TableDef &addIndex(const QString &name, const QString &field, bool primary = false,
                       bool unique = false);

    const QList<FieldDef> &fields() const & { return fields_; }
    QList<FieldDef> fields() && { return std::move(fields_); }
    const QList<IndexDef> &indexes() const & { return indexes_; }
    QList<IndexDef> indexes() && { return std::move(indexes_); }

    // Look-ups by name, letter case ignored; nullptr when absent.
    const FieldDef *field(const QString &name) const;
    const IndexDef *index(const QString &name) const;
    bool hasField(const QString &name) const { return field(name) != nullptr; }
    bool hasIndex(const QString &name) const { return index(name) != nullptr; }

private:
    QString name_;
    QList<FieldDef> fields_;
    QList<IndexDef> indexes_;
};

} // namespace cc::engine
