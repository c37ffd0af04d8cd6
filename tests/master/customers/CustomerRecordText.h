// The customer record a client module sends behind "@@ADDCUSTOMERS@@", built
// from the values a test cares about (positions written out literally, so the
// tests also check the server's field table).
#pragma once

#include "platform/text/Padding.h"

#include <QString>

namespace cc::master::customers::test {

struct CustomerFields {
    QString code = QStringLiteral("C001");
    QString name = QStringLiteral("Toko Sinar");
    QString creditTerm = QStringLiteral("30");
    QString creditLimit = QStringLiteral("5000");
    QString account2;  // the tax number
    QString weeklyCC = QStringLiteral("1");
    QString weeklyIntervalCC = QStringLiteral("1");
    QString lastDateCallCycle = QStringLiteral("38000"); // a day number
    QString subRoute = QStringLiteral("SR1");
    QString salesman = QStringLiteral("S01");
    QString outletType = QStringLiteral("RETAIL");
    QString previousOutletType = QStringLiteral("@@New@@");
    QString previousSalesman = QStringLiteral("@@New@@");
    QString previousSubRoute = QStringLiteral("@@New@@");
    QString visitPosition = QStringLiteral("1");
    QString secondCC1 = QStringLiteral("SR9         00000001");
    QString taxBlock;
    QString groupCode = QStringLiteral("G1");
    QString flags = QStringLiteral("    "); // 2241-2244... four characters: flag1, flag2, count (2)
    QString interval = QStringLiteral("  ");
    QString division = QStringLiteral("$general$");
    QString divisionDescription = QStringLiteral("Division One");
};

// A customer as ordinary input sends it: no sub-route, salesman, outlet type,
// secondary sub-route or group.
inline CustomerFields plainCustomer(const QString &code)
{
    CustomerFields f;
    f.code = code;
    f.subRoute.clear();
    f.salesman.clear();
    f.outletType.clear();
    f.secondCC1.clear();
    f.groupCode.clear();
    return f;
}

// Where a customer stands: sub-route, salesman, outlet type ("@@New@@" in
// all three as the previous place of a first save).
struct Place {
    const char *subRoute;
    const char *salesman;
    const char *outletType;
};

inline CustomerFields placed(const char *code, const Place &now, const Place &before)
{
    CustomerFields f;
    f.code = QLatin1String(code);
    f.subRoute = QLatin1String(now.subRoute);
    f.salesman = QLatin1String(now.salesman);
    f.outletType = QLatin1String(now.outletType);
    f.previousSubRoute = QLatin1String(before.subRoute);
    f.previousSalesman = QLatin1String(before.salesman);
    f.previousOutletType = QLatin1String(before.outletType);
    return f;
}

// A text laid into a record at a 1-based position.
inline void put(QString &record, int position, int width, const QString &value)
{
    record.replace(position - 1, width, cc::text::padRight(value, width));
}

inline QString customerRecord(const CustomerFields &f)
{
    QString r(2350, u' ');
    put(r, 1, 20, f.code);
    put(r, 21, 50, f.name);
    put(r, 71, 50, QStringLiteral("Jl. Merdeka 1"));
    put(r, 171, 20, QStringLiteral("Bandung"));
    put(r, 521, 20, f.creditTerm);
    put(r, 541, 20, f.creditLimit);
    put(r, 661, 50, f.account2);
    put(r, 821, 20, f.weeklyCC);
    put(r, 841, 20, f.weeklyIntervalCC);
    put(r, 881, 20, QStringLiteral("3"));
    put(r, 901, 20, f.lastDateCallCycle);
    put(r, 1061, 20, f.subRoute);
    put(r, 1081, 20, f.salesman);
    put(r, 1141, 20, f.outletType);
    put(r, 1181, 20, f.previousOutletType);
    put(r, 1201, 20, f.previousSalesman);
    put(r, 1221, 20, f.previousSubRoute);
    put(r, 1241, 20, QStringLiteral("7"));
    put(r, 1261, 20, f.visitPosition);
    put(r, 1301, 200, f.secondCC1);
    put(r, 1921, 300, f.taxBlock);
    put(r, 2221, 20, f.groupCode);
    put(r, 2241, 4, f.flags);
    put(r, 2245, 2, f.interval);
    put(r, 2281, 20, f.division);
    put(r, 2301, 50, f.divisionDescription);
    return r;
}

inline QString addCustomers(const CustomerFields &f)
{
    return QStringLiteral("@@ADDCUSTOMERS@@") + customerRecord(f);
}

// The tax block: the marker, then the tax properties text from 1940.
inline QString taxBlock(const QString &name, const QString &city, const QString &marker = QStringLiteral("$CustTaxProperties$"))
{
    return cc::text::padRight(marker, 19) + cc::text::padRight(name, 50) + QString(100, u' ')
           + cc::text::padRight(city, 20);
}

} // namespace cc::master::customers::test
