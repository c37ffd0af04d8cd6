/*
 * Logs the program in at the info-center and carries the calendar exchange to its end.
 * ConnectToInfoCenter makes one LoginAttempt per connection; its run() waits for replies, and
 * handleAnswers() passes their contents to CalendarArrival, asks for the module map once a
 * position is accepted, and finishes with the calendar block. The status, the number of the latest
 * log-in and the open link are shared by all calls, so a newer call closes the older one's link
 * and alone records how the log-in ended.
 */
#include "calendar/link/InfoCenterLink.h"

#include "calendar/link/CalendarArrival.h"
#include "calendar/year/CalendarState.h"
#include "calendar/CalendarWireTexts.h"
#include "calendar/link/LinkReplies.h"
#include "calendar/service/LoginRequest.h"

#include "db/ComputerSetup.h"
#include "db/DatabaseFiles.h"

#include "net/ClientLink.h"
#include "net/Frame.h"
#include "net/Service.h"

#include "calendar/link/LinkPorts.h"

#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"

#include <QDeadlineTimer>

#include <optional>

namespace cc::calendar {

namespace {

inline constexpr auto kRefusalTitle = "Network Control by Vantrel Corporation";

InfoCenterLinkStatus &status()
{
    static InfoCenterLinkStatus linkStatus;
    return linkStatus;
}

// Every call of ConnectToInfoCenter has its number; only the latest one's end
// counts, and only its link is open.
int &latestLogin()
{
    static int number = 0;
    return number;
}

// Not an owner: it points at the link inside a living LoginAttempt, whose destructor takes it out
// again.
net::ClientLink *&openLink()
{
    static net::ClientLink *link = nullptr;
    return link;
}

struct LinkTarget {
    QString address;   // trimmed
    QString password;  // the link password
    int module = 0;
    quint16 port = 0;
};

LinkTarget linkTarget(const InfoCenterLinkSettings &settings)
{
    const db::ComputerSetupSettings &setup = db::computerSetup();
    LinkTarget target;
    target.address = setup.MasterCalenderTCPIP.trimmed();
    target.password = setup.RemoteTCPIPPassword;
    target.module = setup.ModuleOfInfoCenter;
    // A port of 0 in the settings means that none was given, and the module then decides.
    target.port = settings.port ? settings.port : calendar::linkPort(target.module);
    return target;
}

std::chrono::milliseconds remaining(const QDeadlineTimer &deadline)
{
    // Expects a deadline that can expire: remainingTime() gives -1 for an endless one, which the
    // floor would turn into no waiting time at all.
    return std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
}

LinkResult noAnswer(const char *text)
{
    return {LinkOutcome::NoAnswer, QLatin1String(text)};
}

// One log-in on one connection: nothing when the info-center asked to wait
// and the log-in starts over.
class LoginAttempt {
public:
    LoginAttempt(LinkTarget target, InfoCenterLinkSettings settings)
        : target_(std::move(target))
        , settings_(settings)
        , link_(net::FrameCodec(net::makeVersionTag(db::dataSuffix())), target_.password)
    {
        link_.setGiveUpAfter(settings_.exchange);
        // The signal only leaves a mark; ended() turns it into the WrongVersion outcome when the
        // link closes or times out.
        QObject::connect(&link_, &net::ClientLink::versionMismatch, &link_, [this] { versionMismatch_ = true; });
        if (openLink())
            openLink()->close();
        // Entered before connecting, so that a newer log-in can close this link even while the
        // connection is still being made.
        openLink() = &link_;
    }

    ~LoginAttempt()
    {
        // A newer attempt may already have entered its own link, which must stay.
        if (openLink() == &link_)
            openLink() = nullptr;
    }

    // The address of link_ is held in openLink() and by the signal's lambda through this object,
    // so an attempt has to stay where it was built.
    LoginAttempt(const LoginAttempt &) = delete;
    LoginAttempt &operator=(const LoginAttempt &) = delete;

    QCoro::Task<std::optional<LinkResult>> run()
    {
        // The clock starts before the connection, which uses up part of the same allowance: of
        // 8000 ms, a connection that takes 3000 leaves at most 5000 for the first reply.
        QDeadlineTimer deadline(settings_.login);
        const bool connected = co_await link_.connectTo(target_.address, target_.port, settings_.login);
        if (!connected) {
            const QString message = link_.connectError() + QStringLiteral(" (") + target_.address + QLatin1Char(')');
            co_await ui::messageBox(message, ui::Icon::Information);
            co_return LinkResult{LinkOutcome::ConnectFailed, message};
        }
        const bool sent =
            co_await link_.send(serverInventoryLogin(target_.address, target_.password, target_.module));
        if (!sent)
            co_return ended();
        for (;;) {
            // Replies do not extend the deadline by themselves; handleAnswers() renews it when a
            // position is accepted.
            const net::LinkReply reply = co_await link_.nextReply(remaining(deadline));
            switch (reply.kind) {
            case net::LinkReply::Kind::TimedOut:
            case net::LinkReply::Kind::Closed:
                link_.close();
                co_return ended();
            case net::LinkReply::Kind::WrongVersion:
                co_return co_await peerRefused(LinkOutcome::WrongVersion, net::kWrongVersion);
            case net::LinkReply::Kind::InvalidPassword:
                co_return co_await peerRefused(LinkOutcome::NoAnswer, net::kInvalidPassword);
            case net::LinkReply::Kind::Text:
                break;
            }
            // Must remain a named local: handleAnswers() works on a reference into it across its
            // own waits.
            const LinkReply read = readLinkReply(reply.text);
            if (std::holds_alternative<WaitPlease>(read)) {
                link_.close();
                co_return std::nullopt;
            }
            const auto *answers = std::get_if<std::vector<CalendarAnswer>>(&read);
            if (!answers) {
                // A principal-code answer has no place on the calendar link.
                link_.close();
                co_return ended();
            }
            // An empty result here means that the next reply is to be read, whereas an empty
            // result of run() tells ConnectToInfoCenter to connect again.
            std::optional<LinkResult> result = co_await handleAnswers(*answers, deadline);
            if (result)
                co_return result;
        }
    }

private:
    // The end of a link that got no calendar: no answer, or an answer in
    // another version that was refused.
    LinkResult ended() const
    {
        // Tested first, because an answer refused for its version would otherwise be reported as
        // no answer.
        if (versionMismatch_)
            return {LinkOutcome::WrongVersion, QStringLiteral("The info-center answered in another version.")};
        if (accepted_)
            return noAnswer("The info-center did not send the calendar.");
        return noAnswer("No answer from the info-center.");
    }

    QCoro::Task<LinkResult> peerRefused(LinkOutcome outcome, QString text)
    {
        // The link is closed before the box, which may stay open for as long as the user likes.
        link_.close();
        co_await ui::messageBox(text, ui::Icon::Information);
        co_return LinkResult{outcome, text};
    }

    QCoro::Task<LinkResult> refused(LinkRefusal refusal)
    {
        // The position is cleared before the box is awaited, so whatever runs meanwhile no longer
        // sees the old one.
        resetPositionAfterRefusal();
        co_await ui::messageBox(refusal.message(), ui::Icon::Exclamation, ui::Buttons::OK, std::nullopt,
                                QLatin1String(kRefusalTitle));
        link_.close();
        co_return LinkResult{LinkOutcome::Refused, refusal.message()};
    }

    // The answers of one reply, in order; a result when one of them ended the
    // log-in.
    QCoro::Task<std::optional<LinkResult>> handleAnswers(const std::vector<CalendarAnswer> &answers,
                                                         QDeadlineTimer &deadline)
    {
        for (const CalendarAnswer &answer : answers) {
            if (const auto *accepted = std::get_if<AcceptedPosition>(&answer)) {
                co_await arrival_.acceptPosition(*accepted);
                accepted_ = true;
                // The log-in allowance ends here and the exchange time begins. The deadline is
                // run()'s own, passed by reference, so its next wait already uses the new limit.
                deadline = QDeadlineTimer(settings_.exchange);
                const bool requested = co_await link_.send(wire::kGetConnectionMap.toString());
                if (!requested)
                    co_return ended();
            } else if (const auto *item = std::get_if<ModuleMapItem>(&answer)) {
                arrival_.storeModuleMapItem(*item);
            } else if (const auto *station = std::get_if<RegistrationItem>(&answer)) {
                arrival_.storeRegistrationItem(*station);
            } else if (const auto *block = std::get_if<CalendarBlock>(&answer)) {
                // The block ends the exchange: the link closes before the housekeeping, which can
                // take long or wait for a box, and the return skips any later answers of this
                // reply as well as the acknowledgement.
                link_.close();
                arrival_.takeBlock(*block);
                co_await runCalendarArrivalHousekeeping();
                co_return LinkResult{LinkOutcome::CalendarArrived, {}};
            } else if (const auto *refusal = std::get_if<LinkRefusal>(&answer)) {
                co_return co_await refused(*refusal);
            }
        }
        // One acknowledgement serves the whole reply and goes out after its answers have been
        // stored.
        if (needsAcknowledgement(answers)) {
            const bool acknowledged = co_await link_.send(wire::kInfoCenterAccepted.toString());
            if (!acknowledged)
                co_return ended();
        }
        co_return std::nullopt;
    }

    // The order of declaration matters: link_ is built from target_.password, so target_ has to be
    // initialised before it.
    LinkTarget target_;
    InfoCenterLinkSettings settings_;
    net::ClientLink link_;
    CalendarArrival arrival_;
    bool accepted_ = false;
    bool versionMismatch_ = false;
};

// The end of the log-in that is still the latest one.
void finish(const LinkResult &result)
{
    InfoCenterLinkStatus &linkStatus = status();
    linkStatus.linkState = result.outcome == LinkOutcome::CalendarArrived ? kLinkCalendarReceived : kLinkFailed;
    linkStatus.infoCenterRefused = result.outcome == LinkOutcome::Refused;
    // Cleared for failures too, since the housekeeping that also clears it runs here only after a
    // block has arrived.
    calendarState().infoCenterLoginPending = false;
    if (linkStatus.linkState == kLinkFailed)
        calendarState().values.position.localPeriodWeek = 0;
}

} // namespace

InfoCenterLinkSettings InfoCenterLinkSettings::fromSettings()
{
    InfoCenterLinkSettings settings;
    // Text that is not a number converts to 0 and, like 0 or a negative value, leaves the default
    // of the structure in place.
    const qint64 login = settings::Settings::value(QStringLiteral("InfoCenter/LoginMilliseconds"), 8000).toLongLong();
    if (login > 0)
        settings.login = std::chrono::milliseconds(login);
    settings.exchange = net::giveUpFromSettings();
    const uint port = settings::Settings::value(QStringLiteral("InfoCenter/Port"), 0).toUInt();
    // The range is tested before the narrowing to 16 bits, where 70000 would turn into 4464.
    if (port > 0 && port <= 0xFFFF)
        settings.port = quint16(port);
    return settings;
}

const InfoCenterLinkStatus &infoCenterLinkStatus()
{
    return status();
}

QCoro::Task<LinkResult> ConnectToInfoCenter()
{
    // Taken before the first wait; comparing it after a wait shows whether another call has begun
    // meanwhile.
    const int login = ++latestLogin();
    status().infoCenterRefused = false;
    const InfoCenterLinkSettings settings = InfoCenterLinkSettings::fromSettings();
    const LinkTarget target = linkTarget(settings);
    LinkResult result = noAnswer("The info-center asked to wait too often.");
    // The limit counts restarts, not connections: a limit of 3 would allow four attempts, numbered
    // 0 to 3.
    for (int start = 0; start <= kMaxWaitPleaseRestarts; ++start) {
        status().linkState = kLinkWaiting;
        // Lives for one pass only, so each restart begins with a new link and with a
        // CalendarArrival whose item count is back at 0.
        LoginAttempt attempt(target, settings);
        const std::optional<LinkResult> ended = co_await attempt.run();
        if (ended) {
            result = *ended;
            break;
        }
        // An overtaken call must not go round again: the next LoginAttempt would close the newer
        // call's link.
        if (login != latestLogin())
            break;
    }
    // An overtaken call still returns its own result to its caller but leaves the shared status
    // alone.
    if (login == latestLogin())
        finish(result);
    co_return result;
}

} // namespace cc::calendar
