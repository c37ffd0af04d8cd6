/*
 * Turns a table layout and the parts of a name into a table in the database the caller passes, and
 * hands back the name it was created under. A creator picks the layout and, as a rule, leaves the
 * rest to the helper for its name form; names sent by a client first go through a lookup that may
 * find no layout. The helpers pair the stored name with a readable text of what was asked, and all
 * paths end in make, which throws or creates. No state is kept between calls, and nothing here
 * compares db with the database the layout belongs to, so that choice rests with the caller.
 */
#include "schema/Creators.h"

#include "platform/engine/Database.h"

namespace cc::schema {

namespace {

// Creates the layout's table under `name`; an empty name (parts that do not fit
// the layout's name form) is refused, naming what was asked for.
QString make(engine::Database &db, const TableLayout &layout, const QString &name, const QString &asked)
{
    // Tested before createTable so that a refused name leaves the database untouched. The
    // exception carries asked because name is empty at this point and would tell the caller
    // nothing.
    if (name.isEmpty())
        throw TableNameRefused(asked);
    createTable(db, layout, name);
    // Reached only if createTable did not throw, so a returned name stands for a table made by
    // this call.
    return name;
}

QString plain(engine::Database &db, const TableLayout &layout, const QString &dataSuffix)
{
    // The last argument serves only the refusal; the stored name comes from tableName. For base
    // name DeliveryAddress and a suffix of X with spaces around it, the refusal names
    // DeliveryAddressX, since trimmed drops the outer spaces.
    return make(db, layout, tableName(layout, dataSuffix), QLatin1String(layout.baseName) + dataSuffix.trimmed());
}

QString perNode(engine::Database &db, const TableLayout &layout, const QString &dataSuffix, const NodeCode &node)
{
    // In the refusal text the node code stands between base name and suffix: SubRouteSequence,
    // code N1 and suffix X give SubRouteSequenceN1X.
    return make(db, layout, tableName(layout, dataSuffix, node),
                QLatin1String(layout.baseName) + node.code + dataSuffix.trimmed());
}

QString perYear(engine::Database &db, const TableLayout &layout, const QString &dataSuffix, const Year &year)
{
    // The year takes the place the node code has in perNode, so a refusal for year 2004 and suffix
    // X ends in 2004X.
    return make(db, layout, tableName(layout, dataSuffix, year),
                QLatin1String(layout.baseName) + year.digits + dataSuffix.trimmed());
}

QString perPeriod(engine::Database &db, const TableLayout &layout, const QString &dataSuffix, const YearPeriod &period)
{
    // Unlike in the other helpers, the suffix is left out of the refusal text; it reaches only
    // tableName.
    return make(db, layout, tableName(layout, dataSuffix, period),
                QStringLiteral("%1 %2 %3").arg(QLatin1String(layout.baseName), period.year).arg(period.period));
}

// A table of a family that a client names by its base name: only the names of
// that family are accepted.
QString named(engine::Database &db, const TableLayout *layout, const QString &baseName, const QString &dataSuffix)
{
    // A null layout means the lookup did not know the base name. This has to come before the call
    // to plain, which needs a real layout to bind its reference to.
    if (!layout)
        throw TableNameRefused(baseName.trimmed() + dataSuffix.trimmed());
    // From here on the layout's own base name is used. The client's text has served only as the
    // lookup key and never becomes part of the stored name.
    return plain(db, *layout, dataSuffix);
}

} // namespace

QString CreateSubRouteSequenceTable(engine::Database &db, const QString &dataSuffix, const NodeCode &subRoute)
{
    return perNode(db, subRouteSequenceLayout(), dataSuffix, subRoute);
}

QString CreateAccessDateTable(engine::Database &db, AccessDate family, const QString &dataSuffix)
{
    // The family only selects the layout; both families share the plain name form.
    return plain(db, accessDateLayout(family), dataSuffix);
}

QString CreateGeographicTable(engine::Database &db, const QString &baseName, const QString &dataSuffix)
{
    // The lookup returns a pointer so that it can answer null, which named turns into
    // TableNameRefused.
    return named(db, geographyTableNamed(baseName), baseName, dataSuffix);
}

QString CreateCodeTable(engine::Database &db, const QString &baseName, const QString &dataSuffix)
{
    // Differs from CreateGeographicTable only in the lookup, which decides the base names that are
    // let through.
    return named(db, codeTableNamed(baseName), baseName, dataSuffix);
}

QString CreateCustomerGroupTable(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, customerGroupLayout(), dataSuffix);
}

QString CreateDivisionTable(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, divisionLayout(), dataSuffix);
}

QString CreateCustomerBGTable(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, customerBGLayout(), dataSuffix);
}

QString CreateManPowerLevelTable(engine::Database &db, ManPowerLevel level, const QString &dataSuffix,
                                 const NodeCode &node)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a level added to the enum but not here. The node argument is not read for Level1Executive.
    switch (level) {
    case ManPowerLevel::Level1Executive:
        return plain(db, manPowerLevel1ExecutiveLayout(), dataSuffix);
    case ManPowerLevel::Level2:
        return perNode(db, manPowerLevel2Layout(), dataSuffix, node);
    case ManPowerLevel::Level3:
        return perNode(db, manPowerLevel3Layout(), dataSuffix, node);
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    // Without the throw, control would run off the end of a function that must return a value.
    throw TableNameRefused(node.code);
}

QString CreateManPowerTable(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, manPowerLayout(), dataSuffix);
}

QString CreateSubRouteSalesmanInUseTable(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, subRouteSalesmanInUseLayout(), dataSuffix);
}

QString CreateDocumentTable(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, documentLayout(), dataSuffix);
}

QString CreateProductCompetitorTable(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, productCompetitorLayout(), dataSuffix);
}

QString CreatePendingOrderTable(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, pendingOrderLayout(), dataSuffix);
}

QString CreateCustomerTable(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, customerLayout(), dataSuffix);
}

QString CreateCustomerMultiCreditTable(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, customerMultiCreditLayout(), dataSuffix);
}

QString CreateCustomerTaxPropertiesTable(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, customerTaxPropertiesLayout(), dataSuffix);
}

QString CreateAssignedItemTable(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, assignedItemLayout(), dataSuffix);
}

QString CreateMasterSignaturePropertiesTable(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, signaturePropertiesLayout(), dataSuffix);
}

QString CreateDeliveryAddressTable(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, deliveryAddressLayout(), dataSuffix);
}

QString CreateOutletPositionTable(engine::Database &db, OutletLevel level, const QString &dataSuffix,
                                  const NodeCode &node)
{
    const TableLayout &layout = outletPositionLayout(level);
    // The layout's name form decides, not the level, so the rule about which level has no node
    // code is kept in one place, the layout. In this branch a node code passed by the caller is
    // ignored.
    if (layout.nameForm == NameForm::Plain)
        return plain(db, layout, dataSuffix);
    // Every name form other than Plain ends up here, so a layout with a year or period form would
    // need a branch of its own.
    return perNode(db, layout, dataSuffix, node);
}

QString CreateRecordCard(engine::Database &db, const QString &dataSuffix, const Year &year)
{
    return perYear(db, salesRecordCardLayout(), dataSuffix, year);
}

QString CreateRecordCardSPVCall(engine::Database &db, const QString &dataSuffix, const Year &year)
{
    return perYear(db, spvCallsRecordCardLayout(), dataSuffix, year);
}

QString CreateRecordCardMKTAudit(engine::Database &db, const QString &dataSuffix, const Year &year)
{
    return perYear(db, mktAuditRecordCardLayout(), dataSuffix, year);
}

QString CreateOneMinuteReportTable(engine::Database &db, const QString &dataSuffix, const Year &year)
{
    return perYear(db, oneMinuteReportLayout(), dataSuffix, year);
}

QString CreateOneMinuteProgressReportTable(engine::Database &db, const QString &dataSuffix, const Year &year)
{
    return perYear(db, oneMinuteProgressReportLayout(), dataSuffix, year);
}

QString CreateSellingOutPriceRecord(engine::Database &db, const QString &dataSuffix)
{
    // The name holds no year, so only the database passed as db tells one year's table from
    // another's.
    return plain(db, productSellingOutPriceLayout(), dataSuffix);
}

QString CreateCustomerLoyalty(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, customersLoyaltyLayout(), dataSuffix);
}

QString CreateTotalCallsRecord(engine::Database &db, const QString &dataSuffix)
{
    return plain(db, totalCallsLayout(), dataSuffix);
}

QString CreateCustomerMonthlyCardTable(engine::Database &db, const QString &dataSuffix, const YearPeriod &period)
{
    return perPeriod(db, customerMonthlyCardLayout(), dataSuffix, period);
}

QString CreateProductProfitabilityTable(engine::Database &db, const QString &dataSuffix, const YearPeriod &period)
{
    return perPeriod(db, productProfitabilityLayout(), dataSuffix, period);
}

QString CreateSalesTrendYearTable(engine::Database &db, const QString &dataSuffix, const Year &year)
{
    return perYear(db, salesTrendYearLayout(), dataSuffix, year);
}

QString CreateCallsCycleServerLogTable(engine::Database &db, const QString &dataSuffix, const PeriodCode &week)
{
    // Calls make directly because this name has its own builder, serverLogTableName, instead of
    // tableName. The refusal text follows the order base name, week code, trimmed suffix.
    return make(db, callsCycleServerLogLayout(), serverLogTableName(dataSuffix, week),
                QLatin1String(kServerLogBaseName) + week.code + dataSuffix.trimmed());
}

} // namespace cc::schema
