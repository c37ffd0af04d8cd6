// Rules every declared layout keeps, checked over the whole registry.
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <QSet>
#include <gtest/gtest.h>

namespace layout_consistency_test {

using namespace cc::schema;
using cc::engine::FieldType;

TEST(LayoutRegistry, EveryDataLayoutKeepsTheDeclarationRules)
{
    ASSERT_FALSE(dataLayouts().empty());
    for (const TableLayout *layout : dataLayouts()) {
        SCOPED_TRACE(layout->baseName);
        ASSERT_FALSE(layout->columns.empty());
        ASSERT_FALSE(layout->indexes.empty());

        QSet<QString> columns;
        for (const ColumnLayout &c : layout->columns) {
            EXPECT_FALSE(columns.contains(QString::fromLatin1(c.name).toLower())) << "duplicate column " << c.name;
            columns.insert(QString::fromLatin1(c.name).toLower());
            if (c.type == FieldType::Text) {
                EXPECT_GT(c.size, 0) << c.name;
                EXPECT_LE(c.size, 255) << c.name;
            } else {
                EXPECT_EQ(c.size, 0) << c.name;
            }
        }

        // The first index is Ndex (the program's own tables keep the names their
        // stored shapes have); the index repair treats a table holding it as
        // complete.
        EXPECT_STREQ(layout->indexes.front().name, "Ndex");
        QSet<QString> indexes;
        int primaries = 0;
        for (const IndexLayout &i : layout->indexes) {
            const QString name = QString::fromLatin1(i.name);
            EXPECT_FALSE(indexes.contains(name.toLower())) << "duplicate index " << i.name;
            indexes.insert(name.toLower());
            EXPECT_TRUE(name == QLatin1String("Ndex") || (name.startsWith(QLatin1String("Ndex")) && name.mid(4).toInt() > 0))
                << i.name;
            EXPECT_NE(layout->column(QLatin1String(i.column)), nullptr) << i.name << " on missing " << i.column;
            if (i.primary) {
                ++primaries;
                EXPECT_STREQ(i.name, "Ndex") << "a primary key is always Ndex";
            }
        }
        EXPECT_LE(primaries, 1);
    }
}

// The server's own indexes: on several columns the layout has, plain, and
// under names that no declared index, no index an upgrade adds and no later
// Ndex name of the stored format can take.
TEST(LayoutRegistry, OwnIndexesTakeSeveralColumnsUnderNamesOfTheirOwn)
{
    int owning = 0;
    for (const TableLayout *layout : allLayouts()) {
        SCOPED_TRACE(layout->baseName);
        owning += layout->ownIndexes.empty() ? 0 : 1;
        QSet<QString> names;
        for (const IndexLayout &i : layout->indexes)
            names.insert(QString::fromLatin1(i.name).toLower());
        for (const IndexLayout &i : layout->ownIndexes) {
            const QString name = QString::fromLatin1(i.name);
            EXPECT_FALSE(name.startsWith(QLatin1String("ndex"), Qt::CaseInsensitive)) << i.name;
            EXPECT_FALSE(names.contains(name.toLower())) << "duplicate index " << i.name;
            names.insert(name.toLower());
            EXPECT_FALSE(i.primary || i.unique) << i.name;
            EXPECT_GE(i.thenBy.size(), 1u) << i.name;
            EXPECT_NE(layout->column(QLatin1String(i.column)), nullptr) << i.name << " on missing " << i.column;
            for (const char *column : i.thenBy)
                EXPECT_NE(layout->column(QLatin1String(column)), nullptr) << i.name << " on missing " << column;
        }
    }
    EXPECT_EQ(owning, 7) << "the sales record card, the one-minute reports and their progress notes, "
                            "the three call statistics, the weekly call log";
}

TEST(LayoutRegistry, ListsEveryDataTableOnceWithADistinctName)
{
    QSet<const TableLayout *> seen;
    QSet<QString> names;
    for (const TableLayout *layout : dataLayouts()) {
        EXPECT_FALSE(seen.contains(layout)) << layout->baseName;
        seen.insert(layout);
        // Base name and form together tell tables apart ("RecordCard" is the
        // sales card by year and the monthly card by year and period).
        const QString key = QString::fromLatin1(layout->baseName).toLower() + QLatin1Char('/')
                            + QString::number(int(layout->nameForm));
        EXPECT_FALSE(names.contains(key)) << layout->baseName;
        names.insert(key);
    }
    EXPECT_EQ(dataLayouts().size(), 58u);
    for (const auto *family : {&geographyLayouts(), &codeTableLayouts(), &outletPositionLayouts()})
        for (const TableLayout *l : *family)
            EXPECT_TRUE(seen.contains(l)) << l->baseName;
}

TEST(LayoutRegistry, HoldsTheDataTablesAndTheProgramsOwnEachOnce)
{
    QSet<const TableLayout *> all;
    for (const TableLayout *layout : allLayouts()) {
        EXPECT_FALSE(all.contains(layout)) << layout->baseName;
        all.insert(layout);
    }
    EXPECT_EQ(all.size(), qsizetype(dataLayouts().size() + programLayouts().size()));
    for (const auto *part : {&dataLayouts(), &programLayouts()})
        for (const TableLayout *layout : *part)
            EXPECT_TRUE(all.contains(layout)) << layout->baseName;
    for (const TableLayout *layout : calendarLayouts())
        EXPECT_TRUE(all.contains(layout)) << layout->baseName;
}

} // namespace layout_consistency_test
