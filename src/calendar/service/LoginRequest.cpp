/*
 * Builds the two log-in texts and sorts an incoming text into one request kind, both through the
 * same field tables, so writer and reader agree on positions. Reading is a chain of tests in which
 * the first match wins, and the order matters because the later tests are looser. The log-in kinds
 * also get an identity, cut from a different part of the text for each kind.
 */
#include "calendar/service/LoginRequest.h"

#include "calendar/CalendarWireTexts.h"
#include "platform/text/Padding.h"

namespace cc::calendar {

using text::FixedRecord;

QString serverInventoryLogin(QStringView identityName, QStringView identityPassword, int moduleNumber,
                             std::optional<int> identityMode)
{
    FixedRecord login(kServerInventoryLogin);
    login.set("Marker", wire::kServerInventory)
        .set("IdentityName", text::trimBlanks(identityName))
        .set("IdentityPassword", text::trimBlanks(identityPassword))
        .set("IdentityMode", identityMode ? QString::number(*identityMode) : QString())
        .set("ModuleNumber", QString::number(moduleNumber));
    return login.text();
}

QString getCalenderInfoLogin(QStringView identityName, QStringView identityPassword, int identityMode,
                             QStringView claimedLinkPassword, int moduleNumber)
{
    // Fields are set by name, so the order of these calls is free. The field "Unused" is left
    // unset but still takes 23 positions, which puts the claimed password at 73.
    FixedRecord login(kGetCalenderInfoLogin);
    login.set("IdentityName", text::trimBlanks(identityName))
        .set("IdentityPassword", text::trimBlanks(identityPassword))
        .set("IdentityMode", QString::number(identityMode))
        .set("Marker", wire::kGetCalenderInfo)
        .set("ClaimedLinkPassword", text::trimBlanks(claimedLinkPassword))
        .set("ModuleNumber", QString::number(moduleNumber));
    return login.text();
}

bool ServiceRequest::isLogin() const
{
    return kind == ServiceRequestKind::ServerInventoryLogin || kind == ServiceRequestKind::GetCalenderInfoLogin ||
           kind == ServiceRequestKind::OtherLogin;
}

namespace {

// Positions count from the start of the slice passed in, so each caller must first cut the text to
// where the identity name begins.
Identity identityOf(QStringView text)
{
    const FixedRecord fields(kIdentityFields, text);
    return {fields.trimmed("IdentityName"), fields.trimmed("IdentityPassword"), fields.number("IdentityMode"),
            fields.number("ModuleNumber")};
}

} // namespace

ServiceRequest readServiceRequest(QStringView text)
{
    ServiceRequest request;
    if (text.isEmpty())
        return request;
    if (text.startsWith(wire::kInfoCenterAccepted)) {
        request.kind = ServiceRequestKind::Acknowledgement;
        return request;
    }
    if (text::fieldAt(text, 33, wire::kGetCalenderInfo.size()) == wire::kGetCalenderInfo) {
        const FixedRecord login(kGetCalenderInfoLogin, text);
        request.kind = ServiceRequestKind::GetCalenderInfoLogin;
        request.claimedLinkPassword = login.trimmed("ClaimedLinkPassword");
        request.claimedModuleNumber = login.number("ModuleNumber");
        // The first 32 characters are name, password and mode (15 + 15 + 2). The identity's module
        // number is therefore blank and reads 0, so a mode 0 identity here is compared with the
        // link password of module 0; the claimed module number is kept separately.
        request.identity = identityOf(text.left(32));
        return request;
    }
    if (text.startsWith(wire::kServerInventory)) {
        request.kind = ServiceRequestKind::ServerInventoryLogin;
        // Dropping the 17-character marker moves the module number from position 50 to 33, where
        // the identity table expects it.
        request.identity = identityOf(text.mid(wire::kServerInventory.size()));
        return request;
    }
    // This test ignores letter case but the next one does not: "@@getconnectionmap@@" passes here,
    // fails the exact comparison and ends as OtherLogin.
    if (!text.contains(wire::kGetConnectionMap, Qt::CaseInsensitive)) {
        request.kind = ServiceRequestKind::Ignored;
        return request;
    }
    if (text == wire::kGetConnectionMap) {
        request.kind = ServiceRequestKind::ConnectionMapRequest;
        return request;
    }
    request.kind = ServiceRequestKind::OtherLogin;
    request.identity = identityOf(text);
    return request;
}

} // namespace cc::calendar
