/*
 * Builds the SQL of the customer listings and copies the rows into plain vectors, so callers hold
 * no open recordset. Queries on the general table go through readCustomers and give whole
 * customers; queries on the division table go through readCodes and give only codes, which
 * generalRow can resolve to a customer. Conditions and bound values are put together in step,
 * because the values are matched to the question marks by position.
 */
#include "master/customerlists/CustomerListTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::master::customerlists {

using cc::engine::RecordsetType;

namespace {

// readCustomers reads these columns by position, 0 to 5, so a change of their order or number must
// be made there as well. The text ends in a blank because the table name is appended directly.
const QLatin1String kColumns("Select Code, Name, Address1, OutletType, RecordStatus, ActivateAssignCapability from ");

QString generalTable()
{
    return cc::schema::tableName(cc::schema::customerLayout(), cc::db::dataSuffix());
}

QString divisionTable()
{
    return cc::schema::tableName(cc::schema::customerMultiCreditLayout(), cc::db::dataSuffix());
}

// A negative limit means no limit. With a limit of 25 the loop ends once 25 rows are held, even if
// more follow. The texts are passed on untrimmed, and the record status stays a QVariant so that
// Null can still be told from 0, while a Null capability becomes 0.
std::vector<ListedCustomer> readCustomers(engine::Database &db, const QString &sql, const QVariantList &params,
                                          int limit = -1)
{
    const auto rows = db.openRecordset(sql, RecordsetType::Snapshot, params);
    std::vector<ListedCustomer> found;
    for (; !rows->eof() && (limit < 0 || int(found.size()) < limit); rows->moveNext())
        found.push_back({rows->value(0).toString(), rows->value(1).toString(), rows->value(2).toString(),
                         rows->value(3).toString(), rows->value(4), rows->value(5).toInt()});
    rows->close();
    return found;
}

// Unlike the texts of readCustomers, the codes come back trimmed. Duplicates are kept, so a
// customer with two matching division rows appears twice.
std::vector<QString> readCodes(engine::Database &db, const QString &sql, const QVariantList &params)
{
    const auto rows = db.openRecordset(sql, RecordsetType::Snapshot, params);
    std::vector<QString> codes;
    for (; !rows->eof(); rows->moveNext())
        codes.push_back(cc::text::trimBlanks(rows->value(0).toString()));
    rows->close();
    return codes;
}

// Any mode other than SubRoute gives the salesman column, which is why hierarchyCustomers deals
// with OutletType before it gets here.
QString hierarchyColumn(HierarchyMode mode)
{
    return mode == HierarchyMode::SubRoute ? QStringLiteral("UnderSubRouteCode") : QStringLiteral("HandleBySalesman");
}

} // namespace

// Prefix "A1" and salesman "S7" give "Where Code LIKE ? And HandleBySalesman = ? And Division =
// '$General$'" with the values "A1*" and "S7". With neither, there is no Where at all and only the
// limit bounds the result.
std::vector<ListedCustomer> customersByCode(engine::Database &db, const QString &prefix,
                                            const std::optional<QString> &salesman, int limit)
{
    QString where;
    QVariantList params;
    if (!prefix.isEmpty()) {
        where = QStringLiteral(" Where Code LIKE ?");
        params << prefix + u'*';
    }
    // Tests whether a salesman was given, not whether his code is empty: an empty code still adds
    // the condition and is compared as it stands.
    if (salesman) {
        where += where.isEmpty() ? QStringLiteral(" Where ") : QStringLiteral(" And ");
        where += QStringLiteral("HandleBySalesman = ? And Division = '$General$'");
        params << *salesman;
    }
    return readCustomers(db, kColumns + generalTable() + where + QLatin1String(" Order by Code"), params, limit);
}

std::optional<ListedCustomer> generalRow(engine::Database &db, const QString &code)
{
    std::vector<ListedCustomer> found =
        readCustomers(db, kColumns + generalTable() + QLatin1String(" Where Code = ?"), {code}, 1);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::vector<QString> divisionCustomerCodes(engine::Database &db, const QString &division, const QString &salesman,
                                           const QString &prefix)
{
    // The division condition is always there, so the optional ones can simply begin with "And".
    QString where = QStringLiteral(" Where GroupCode = ?");
    QVariantList params{division};
    if (!prefix.isEmpty()) {
        where += QStringLiteral(" And Code LIKE ?");
        params << prefix + u'*';
    }
    // The "*" must be caught here, because the condition compares with "=" and would look for a
    // salesman whose code is an asterisk.
    if (salesman != QLatin1String("*")) {
        where += QStringLiteral(" And HandleBySalesman = ?");
        params << salesman;
    }
    return readCodes(db, QLatin1String("Select Code from ") + divisionTable() + where + QLatin1String(" Order by Code"),
                     params);
}

std::vector<ListedCustomer> hierarchyCustomers(engine::Database &db, HierarchyMode mode, const QString &key,
                                               const QString &outletType)
{
    // The key plays no part in this mode; only the outlet type selects.
    if (mode == HierarchyMode::OutletType)
        return readCustomers(db, kColumns + generalTable() + QLatin1String(" Where OutletType = ? order by Code"),
                             {outletType});
    return readCustomers(db,
                         kColumns + generalTable() + QLatin1String(" Where ") + hierarchyColumn(mode) +
                             QLatin1String(" = ? and OutletType = ? order by Code"),
                         {key, outletType});
}

std::vector<QString> hierarchyDivisionCodes(engine::Database &db, HierarchyMode mode, const QString &key,
                                            const QString &outletType)
{
    return readCodes(db,
                     QLatin1String("Select Code from ") + divisionTable() + QLatin1String(" Where ") +
                         hierarchyColumn(mode) + QLatin1String(" = ? and OutletType = ? order by Code"),
                     {key, outletType});
}

// The name condition is present even for an empty prefix, which then becomes the pattern "*". The
// division is compared for equality and must be given exactly as the Division column holds it.
std::vector<ListedCustomer> customersByName(engine::Database &db, const QString &prefix,
                                            const std::optional<QString> &division)
{
    if (!division)
        return readCustomers(db, kColumns + generalTable() + QLatin1String(" Where Name LIKE ? Order by Name"),
                             {prefix + u'*'});
    return readCustomers(db,
                         kColumns + generalTable() + QLatin1String(" Where Name LIKE ? And Division = ? Order by Name"),
                         {prefix + u'*', *division});
}

// Both values are trimmed before binding, so padded texts cut from a record can be passed in. One
// matching row is enough, and several make no difference.
bool hasDivisionRow(engine::Database &db, const QString &code, const QString &division)
{
    return !readCodes(db, QLatin1String("Select Code from ") + divisionTable() +
                              QLatin1String(" Where Code = ? And GroupCode = ?"),
                      {cc::text::trimBlanks(code), cc::text::trimBlanks(division)})
                .empty();
}

} // namespace cc::master::customerlists
