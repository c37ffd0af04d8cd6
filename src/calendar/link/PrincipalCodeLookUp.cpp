/*
 * Asks the inventory module for one item's principal code over a link that lives for a single
 * call. The request is built, sent and answered in turn, and the reply reader reduces whatever
 * comes back to found or not found.
 */
#include "calendar/link/PrincipalCodeLookUp.h"

namespace cc::calendar {

using schema::PrincipalCodeAnswer;

namespace {

const QString kRequest = QStringLiteral("@@FIND:ServerMasterProductItemToSupportCCServer@@");
const QString kFound = QStringLiteral("@@FoundItem@@");

} // namespace

QString principalCodeRequest(const QString &itemCode)
{
    const QString code = itemCode.trimmed();
    // The length is that of the trimmed code: "AB12" goes out as 04AB12, an empty code as 00. The
    // code is appended rather than passed to arg(), so a percent sign in it stays as it is.
    return kRequest + QStringLiteral("%1").arg(code.size(), 2, 10, QLatin1Char('0')) + code;
}

// "@@NOFINDITEM@@", like every answer that is not a found one, means unknown.
PrincipalCodeAnswer readPrincipalCodeReply(const net::LinkReply &reply)
{
    if (reply.kind == net::LinkReply::Kind::Text && reply.text.startsWith(kFound))
        return {PrincipalCodeAnswer::Kind::Found, reply.text.mid(kFound.size()).trimmed()};
    return {PrincipalCodeAnswer::Kind::NotFound, {}};
}

QCoro::Task<PrincipalCodeAnswer> FindProductPrincipalCode(InventoryLink link, QString itemCode)
{
    net::ClientLink client(link.codec, link.password);
    const bool connected = co_await client.connectTo(link.host, link.port, link.connectTimeout);
    if (!connected)
        co_return PrincipalCodeAnswer{PrincipalCodeAnswer::Kind::Unreachable, {}};
    const bool sent = co_await client.send(principalCodeRequest(itemCode));
    if (!sent)
        co_return PrincipalCodeAnswer{};
    const net::LinkReply reply = co_await client.nextReply(link.answerTimeout);
    client.close();
    co_return readPrincipalCodeReply(reply);
}

} // namespace cc::calendar
