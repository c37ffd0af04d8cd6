/*
 * Builds the command table of the user-ID service and adapts installed handlers to it. The
 * constructor enters the commands in their testing order, the acknowledgements with a ready
 * handler and the others with an empty one. place() later fills such an entry, wrapping the
 * handler so that the text behind the command is cut out and stored as the connection's current
 * text first. kHandled holds the kind of cut and match for each command that takes a handler, so
 * constructor and place() work from the same data.
 */
#include "useridsvc/UserIdDispatch.h"

#include "platform/text/Padding.h"

namespace cc::useridsvc {

using namespace cc::net;

namespace {

// What becomes of the text before the installed handler runs.
enum class Cut {
    Rest,          // the text behind the command
    CustomerCode,  // the customer code behind the command (selectedItemCustomer)
    Whole,         // the whole text, the connection's current text left as it is
};

// The match defaults to the start of the text, so an entry names it just when the whole text must
// be equal.
struct Command {
    QStringView text;
    Cut cut;
    Match match = Match::Start;
};

// The commands that take an installed handler, in the order of the table.
constexpr Command kHandled[] = {
    {kFindUserID, Cut::Rest},          {kDELETEUserID, Cut::Rest}, {kGetAllUserIDs, Cut::Rest},
    {kAddUserID, Cut::Rest},           {kCCProfitMonitoring, Cut::Rest}, {kCCMonitoring, Cut::Rest},
    {kGetSelectedItem, Cut::CustomerCode}, {kTESTTCPIP, Cut::Whole},  {kTEST, Cut::Whole, Match::Whole},
};

// Gives a pointer into the constant table, or null for a text that takes no handler, such as an
// acknowledgement.
const Command *handledCommand(QStringView text)
{
    for (const Command &command : kHandled)
        if (command.text == text)
            return &command;
    return nullptr;
}

// Setting the record flag to Done is what a transfer waiting on that flag looks for. The
// connection is taken by value, so the coroutine's frame holds its own pointer to it.
QCoro::Task<> acknowledge(ConnectionPtr connection, bool emptyText)
{
    connection->setFlag(WaitFlag::Record, FlagValue::Done);
    if (emptyText)
        connection->currentText.clear();
    co_return;
}

CommandHandler acknowledgement(bool emptyText)
{
    // The lambda is no coroutine: it passes the captured value on as an argument, so the task does
    // not depend on the lambda's lifetime.
    return [emptyText](ConnectionPtr connection, QString) { return acknowledge(std::move(connection), emptyText); };
}

void addAcknowledgement(DispatchTable &table, QStringView text, bool emptyText)
{
    CommandEntry entry{text.toString(), 1, acknowledgement(emptyText)};
    entry.acknowledges = WaitFlag::Record;
    table.add(std::move(entry));
}

// The text must be one of kHandled, since the pointer found is dereferenced. The entry starts with
// an empty handler.
void addHandled(DispatchTable &table, QStringView text)
{
    const Command *command = handledCommand(text);
    table.add(CommandEntry{command->text.toString(), 1, CommandHandler(), command->match});
}

} // namespace

UserIdDispatch::UserIdDispatch() : ServiceDispatch(Family::UserId)
{
    DispatchTable &table = *table_;
    addHandled(table, kFindUserID);
    addHandled(table, kDELETEUserID);
    addHandled(table, kGetAllUserIDs);
    addAcknowledgement(table, kUserIDInfo_Accepted, false);
    addHandled(table, kAddUserID);
    addHandled(table, kCCProfitMonitoring);
    addHandled(table, kCCMonitoring);
    addHandled(table, kGetSelectedItem);
    addAcknowledgement(table, kSelectedItem_Accepted, true);
    addAcknowledgement(table, kItemList_Accepted, false);
    addHandled(table, kTESTTCPIP);
    addHandled(table, kTEST);
    // Names the commands open to place(); the acknowledgements stay out, so their handlers cannot
    // be exchanged through it.
    for (const Command &command : kHandled)
        takesHandler(command.text.toString());
}

bool UserIdDispatch::place(QStringView text, CommandHandler handler)
{
    const Command *command = handledCommand(text);
    if (!command || !takesHandler(text))
        return false;
    // An empty handler is passed on unwrapped, because a wrapper around it would no longer look
    // empty. Commands with the whole-text cut need no wrapper.
    if (!handler || command->cut == Cut::Whole)
        return table_->setHandler(text, std::move(handler));
    const Cut cut = command->cut;
    const int length = static_cast<int>(command->text.size());
    // For "@@FindUserID@@AB" the length is 14, so current text and handler argument both become
    // "AB".
    return table_->setHandler(text, [cut, length, handler](ConnectionPtr connection, QString full) {
        const QStringView rest = QStringView(full).mid(length);
        connection->currentText = cut == Cut::CustomerCode ? selectedItemCustomer(rest) : rest.toString();
        return handler(connection, connection->currentText);
    });
}

ProfitMonitorRequest readProfitMonitorRequest(QStringView rest)
{
    // mid counts from 0, so 60 is position 61, right behind the 40 characters of the selector.
    return {cc::text::trimBlanks(cc::text::fieldAt(rest, 1, 20)), cc::text::fieldAt(rest, 21, 40),
            rest.mid(60).toString()};
}

QString selectedItemCustomer(QStringView rest)
{
    // "05AB123XYZ" gives "AB123": length 5, then five characters from position 3.
    return cc::text::readLengthKey(rest, 1).key;
}

} // namespace cc::useridsvc
