/*
 * Tells a module whether the server is there and knows the outlet and man-power it names. The
 * handler cuts the command off, moduleTestAnswer looks up the outlet and then, for the plain test,
 * the man-power, and the first look-up that fails decides the suffix of the answer.
 */
#include "trnsvc/ModuleTests.h"

#include "net/Delivery.h"
#include "net/Frame.h"
#include "platform/text/Padding.h"

#include <QRegularExpression>

namespace cc::trnsvc {

using namespace cc::net;


namespace {

// A request that is a plain number (optional sign, digits, optional decimal point)
// not greater than 0 asks only whether the server answers.
bool isPresenceOnly(QStringView request)
{
    // "0" and "-3" ask for presence only; "12" is greater than 0 and a blank text holds no digit,
    // so both go on to the look-ups.
    static const QRegularExpression plainNumber(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    const QString trimmed = cc::text::trimBlanksView(request).toString();
    if (!plainNumber.match(trimmed).hasMatch())
        return false;
    return trimmed.toDouble() <= 0;
}

QString slot(QStringView request, int from, int width)
{
    // Slots count from 1 and mid from 0: slot(request, 21, 20) reads indexes 20 to 39.
    return cc::text::trimBlanksView(request.mid(from - 1, width)).toString();
}

} // namespace

QCoro::Task<QString> moduleTestAnswer(ModuleTestData &data, Connection &connection, QString request, bool internal)
{
    if (isPresenceOnly(request))
        co_return kModuleExists;
    const QString outlet = slot(request, 1, 20);
    bool found = false;
    try {
        if (internal)
            found = co_await data.internalCustomerExists(connection, outlet);
        else
            found = co_await data.customerExists(connection, outlet);
    } catch (...) {
        // A table that cannot be read counts as an unknown outlet, so the module still gets an
        // answer.
        found = false;
    }
    if (!found)
        co_return kModuleExists + QLatin1String("No-Outlet");
    if (internal)
        co_return kModuleExists;

    std::optional<QString> stamp;
    try {
        stamp = co_await data.manPowerStamp(connection, slot(request, 21, 20));
    } catch (...) {
        stamp.reset();
    }
    if (!stamp)
        co_return kModuleExists + QLatin1String("No-ManPower");
    // A null Stamp holds no value at all and does not count as empty.
    if (!stamp->isNull() && cc::text::trimBlanksView(*stamp).isEmpty())
        co_return kModuleExists + QLatin1String("No-Hierarchy ManPower");
    co_return kModuleExists;
}

namespace {

QCoro::Task<> runModuleTest(std::shared_ptr<ModuleTestData> data, bool internal, ConnectionPtr connection,
                            QString text)
{
    // The commands are 22 and 14 characters long, so the outlet code becomes position 1 of the
    // request.
    const QString request = text.mid(internal ? 22 : 14);
    connection->currentText = request;
    const QString answer = co_await moduleTestAnswer(*data, *connection, request, internal);
    co_await boundedReplyLoop(connection, answer, Watchdog::Reply, 50);
}

} // namespace

CommandHandler moduleTestHandler(std::shared_ptr<ModuleTestData> data, bool internal)
{
    return [data, internal](ConnectionPtr connection, QString text) {
        return runModuleTest(data, internal, std::move(connection), std::move(text));
    };
}

} // namespace cc::trnsvc
