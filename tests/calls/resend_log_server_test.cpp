// The resend diagnostic through the real server on its transaction port: with
// "[Net] LogResends" on, a confirmation left unacknowledged goes again when
// its watchdog falls due, and the server writes one line on standard error
// naming the connection and the reply, with what its client had sent that the
// server had not taken in (nothing: the client sent nothing more). Off, as by
// default, the same resend writes no line.
#include "CallsServer.h"

#include <QRegularExpression>

namespace resend_log_server_test {

using namespace cc::calls::test;

namespace {

class ResendLogServer : public CallsServer, public ::testing::WithParamInterface<bool> {};

} // namespace

TEST_P(ResendLogServer, AnUnacknowledgedConfirmationSentAgainIsLoggedOnlyWhenAskedFor)
{
    const bool logged = GetParam();
    // A call paid in cash: no credit tables wanted.
    ASSERT_NO_FATAL_FAILURE(PriceListServer::startServer(logged ? "[Net]\nLogResends=1\n" : ""));
    TestClient c = client();
    c.send(u"0@@SaveCallCycle@@MOD01"_qs + successCall().put(601, u"0 "_qs).text());
    const QString first = c.readText();
    ASSERT_TRUE(first.startsWith(kAccepted)) << first.toStdString();
    EXPECT_EQ(c.readText(), first); // not acknowledged: sent again
    if (logged) {
        ASSERT_TRUE(server->waitForError(QStringLiteral("ccserver: resend due ")));
        const QRegularExpressionMatch line
            = QRegularExpression(QStringLiteral("ccserver: resend due t=([0-9.]+) due=([0-9.]+) family=transaction "
                                                "slot=\\d+ flag=data network=0 readahead=0 frames=0 ack-whole=no "
                                                "ack-behind=no unsent=0 text=(.*)\n"))
                  .match(server->errors);
        ASSERT_TRUE(line.hasMatch()) << qPrintable(server->errors);
        EXPECT_GE(line.captured(1).toDouble() + 0.0005, line.captured(2).toDouble()); // no sooner than due
        EXPECT_EQ(line.captured(3), first);
    }
    c.send(kAccepted);
    ASSERT_TRUE(c.serverHasRead());
    c.read(150); // a resend that crossed the acknowledgement
    EXPECT_TRUE(c.quietFor(900));
    c.close();
    ASSERT_TRUE(stop());
    if (!logged) {
        EXPECT_FALSE(server->errors.contains(QLatin1String("resend due"))) << qPrintable(server->errors);
    }
}

INSTANTIATE_TEST_SUITE_P(Setting, ResendLogServer, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "On" : "Off"; });

} // namespace resend_log_server_test
