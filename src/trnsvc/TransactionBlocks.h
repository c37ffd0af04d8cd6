// The shapes of the transaction dispatcher's blocks: what the dispatcher does around a
// subsystem's work: cutting the request, drawing the confirmation number inside the
// posting's transaction, the follow-up record, and the reply with its delivery pattern.
//
// A work that fails ends its request with "@@ERROR<command>@@<message>" (reported on
// standard error): a confirmation or "done" reply goes out only for a work that
// completed and, for a posting, was committed.
#pragma once

#include "net/Acknowledgement.h"
#include "net/DispatchTable.h"
#include "net/FollowUps.h"
#include "trnsvc/TransactionRecord.h"
#include "trnsvc/TransactionServices.h"

#include <QString>

#include <functional>

namespace cc::trnsvc {

// Cuts the request out of the command text, fills the keys the block hands to its work
// in the connection's TransactionRecord, and returns the request.
using CutRequest = std::function<QString(net::Connection &, const QString &text)>;

CutRequest requestFrom(int position); // the text from this 1-based position on
CutRequest wholeText();               // the command stays in the request

// A 20-character slot of a request (1-based), trimmed of blanks.
QString requestSlot(QStringView request, int from, int width = 20);

// Cut, then the work, which delivers its own replies.
net::CommandHandler handOver(CutRequest cut, net::CommandHandler work);
// Cut, the work, then a fixed reply.
net::CommandHandler handOverThenReply(CutRequest cut, net::CommandHandler work, QString reply, net::ReplyDelivery how);
// Cut, the work, then the result text the work left, by the standard reply loop.
net::CommandHandler handOverThenResult(CutRequest cut, net::CommandHandler work);

// A confirmed posting.
struct PostingBlock {
    QString command;
    CutRequest cut;
    // The reply of a stored posting with its confirmation number.
    std::function<QString(const TransactionRecord &, qint32 number)> reply;
    net::ReplyDelivery delivery;
    QString followUpKind;          // empty: the posting has no follow-up
    bool keepSavedRequest = false; // the saved request outlives the reply
};

// The marker followed by "C/CC/" and the seven-digit number.
std::function<QString(const TransactionRecord &, qint32)> markerAndNumber(QString marker);

// Cut; await the posting's turn to write (platform/engine/WriteTurn.h: many postings
// ready at once are served a slice at a time); the work reads and waits and hands back
// its writes; in the posting's write step: draw the number, make the writes
// (TransactionRecord::posting is open meanwhile), end the step; await the commit; the
// reply. A posting whose client has ended its side or left before its write step
// (also when that end arrived unread behind other requests) writes nothing, draws no
// number and is answered in its place with its error reply, as a failed posting is;
// one that has not begun its write step when the program ends writes nothing, draws
// no number and is not answered. Either way its client sends it again. With a
// follow-up kind the posting is in
// progress until it is stored (or has failed) and its reply is kept for follow-ups.
// Without a posting to open, or without a work, the command is not available.
net::CommandHandler confirmedPosting(TransactionServicesPtr services, PostingBlock block, PostingWork work);

// A follow-up-capable request without a confirmation number whose work leaves its
// complete reply in the connection's result text (the tax-number request); the reply
// goes out by the standard reply loop. The command stays in the request.
net::CommandHandler numberRequest(QString command, QString kind, net::CommandHandler work);

} // namespace cc::trnsvc
