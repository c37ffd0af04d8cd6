/*
 * Checks whether a module or the info-center can be reached over TCP, and words the result for the
 * calendar window. A map row's test picks the port and time limit, runs the connect, send and
 * reply sequence, and turns its result into text; the info-center's test stops after the connect.
 * Each test builds its own link, so tests share only the settings and the link-port table.
 */
#include "calendar/link/LinkTest.h"

#include "calendar/editing/CalendarWindowTexts.h"
#include "calendar/modulemap/ModuleMap.h"

#include "db/DatabaseFiles.h"
#include "net/ClientLink.h"
#include "net/Frame.h"
#include "calendar/link/LinkPorts.h"

#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"
#include "platform/ui/MessageBox.h"

#include <QDeadlineTimer>

namespace cc::calendar {

namespace {

using std::chrono::milliseconds;

milliseconds timeoutSetting(const char *key, int defaultMs)
{
    // Text that is not a number reads as 0, so it falls back to the default just as zero or a
    // negative value does.
    const int ms = settings::Settings::value(QLatin1String(key), defaultMs).toInt();
    return milliseconds(ms > 0 ? ms : defaultMs);
}

net::FrameCodec programCodec()
{
    return net::FrameCodec(net::makeVersionTag(db::dataSuffix()));
}

} // namespace

QString linkTestResultText(LinkTestResult result)
{
    switch (result) {
    case LinkTestResult::Good: return QLatin1String(windowtext::kPingGood);
    case LinkTestResult::WrongPassword: return QLatin1String(windowtext::kPingWrongPassword);
    case LinkTestResult::Bad:
    case LinkTestResult::WrongVersion: break;
    }
    return QLatin1String(windowtext::kPingBad);
}

quint16 linkTestPort(int module)
{
    if (!isModuleNumber(module))
        return 0;
    const quint16 listed = module == kCallsCycleModule ? settings::Ports::fromSettings().userId
                                                       : quint16(modules()[static_cast<std::size_t>(module)].pingPort);
    return quint16(settings::Settings::value(QStringLiteral("Ports/Ping%1").arg(module), listed).toUInt());
}

quint16 infoCenterServicePort(int module)
{
    // Port 0 also stands for a table that is not filled yet, so the table is filled and asked
    // again; a number outside it still gives 0.
    if (calendar::linkPort(module) == 0)
        calendar::FillLinkPortTable();
    return calendar::linkPort(module);
}

milliseconds moduleLinkTimeout()
{
    return timeoutSetting("LinkTest/ModuleTimeoutMs", 6000);
}

milliseconds infoCenterLinkTimeout()
{
    return timeoutSetting("LinkTest/InfoCenterTimeoutMs", 1000);
}

// The texts are taken by value because the coroutine goes on after its first suspension, when a
// caller's temporaries may be gone.
QCoro::Task<LinkTestResult> testModuleLink(QString address, quint16 port, QString password, milliseconds timeout)
{
    const QString linkPassword = text::trimBlanks(password);
    // The clock starts before the connect, so the time spent connecting and sending is taken off
    // the wait for the answer: with a limit of 6000 ms and 2000 ms used, the reply is awaited for
    // at most 4000 ms.
    const QDeadlineTimer deadline(timeout);
    net::ClientLink link(programCodec(), linkPassword);
    link.setGiveUpAfter(timeout);
    // Await into locals: GCC 12 miscompiles a co_await inside an if condition.
    const bool connected = co_await link.connectTo(text::trimBlanks(address), port, timeout);
    if (!connected)
        co_return LinkTestResult::Bad;
    const bool sent = co_await link.send(kLinkTestCommand + linkPassword);
    if (!sent)
        co_return LinkTestResult::Bad;
    const net::LinkReply reply =
        co_await link.nextReply(milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));
    link.close();
    switch (reply.kind) {
    case net::LinkReply::Kind::Text:
        co_return reply.text == kLinkTestGood ? LinkTestResult::Good : LinkTestResult::WrongPassword;
    case net::LinkReply::Kind::InvalidPassword: co_return LinkTestResult::WrongPassword;
    case net::LinkReply::Kind::WrongVersion: co_return LinkTestResult::WrongVersion;
    case net::LinkReply::Kind::Closed:
    case net::LinkReply::Kind::TimedOut: break;
    }
    co_return LinkTestResult::Bad;
}

QCoro::Task<QString> testModuleMapRow(int module, ModuleMapEntry entry)
{
    if (text::trimBlanks(entry.address).isEmpty()) {
        co_await ui::messageBox(QLatin1String(windowtext::kAddressBeforePing), ui::Icon::Information);
        co_return QString();
    }
    const LinkTestResult result =
        co_await testModuleLink(entry.address, linkTestPort(module), entry.password, moduleLinkTimeout());
    // The row's text is the same as for a link that failed, so the version mismatch is told in a
    // box of its own.
    if (result == LinkTestResult::WrongVersion)
        co_await ui::messageBox(net::kWrongVersion, ui::Icon::Information);
    co_return linkTestResultText(result);
}

QCoro::Task<bool> testInfoCenterLink(QString address, int module)
{
    net::ClientLink link(programCodec(), QString());
    const bool connected =
        co_await link.connectTo(text::trimBlanks(address), infoCenterServicePort(module), infoCenterLinkTimeout());
    link.close();
    co_return connected;
}

} // namespace cc::calendar
