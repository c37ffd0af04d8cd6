// The principal (supplier) code of an item, asked of the sibling inventory
// module: one link per look-up, one request, one answer, then the link closes.
//
//   request: "@@FIND:ServerMasterProductItemToSupportCCServer@@" + the trimmed
//            code's length as two digits + the trimmed code
//   answers: "@@FoundItem@@" + the principal code, or "@@NOFINDITEM@@"
//
// Every wait is bounded: a link that cannot be made counts as unreachable; a
// link that breaks, a refusal, a strange answer or no answer in time counts as
// an item the module does not know.
#pragma once

#include "net/ClientLink.h"
#include "net/Frame.h"
#include "schema/PrincipalCode.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>

namespace cc::calendar {

// Where the inventory module listens and how to speak to it: the address and
// password of link 1 of the module map, the inventory port setting.
struct InventoryLink {
    QString host;
    quint16 port = 21700;
    QString password;
    net::FrameCodec codec;
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds answerTimeout{15000};
};

QString principalCodeRequest(const QString &itemCode);
schema::PrincipalCodeAnswer readPrincipalCodeReply(const net::LinkReply &reply);

QCoro::Task<schema::PrincipalCodeAnswer> FindProductPrincipalCode(InventoryLink link, QString itemCode);

} // namespace cc::calendar
