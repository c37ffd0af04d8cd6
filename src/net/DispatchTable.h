// The dispatch table of a service: (command text, match position, handler), tested
// in the table's order against the connection's command text. The service lists its
// commands (ServiceDispatch.h) and the owning folders install their handlers, each in
// its entry's place; a command whose handler is not built yet is listed without one
// and answered "@@ERROR<command>@@Not available." (and noted on standard error).
#pragma once

#include "net/Connection.h"
#include "net/MessageKind.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace cc::net {

// A handler gets its connection and the command text as it stood when the command
// matched (a copy: later messages of the same connection replace the connection's
// current text while the handler waits). The handler object stays alive in the table
// while it runs.
using CommandHandler = std::function<QCoro::Task<>(ConnectionPtr connection, QString text)>;

enum class Match {
    Start,            // the command text at the position, case-sensitive
    StartIgnoreCase,  // the same, the client's text lower-cased first
    Whole,            // the whole command text
};

struct CommandEntry {
    QString command;
    int position = 1;         // 1-based; 33 for the finds behind an append prefix
    CommandHandler handler;   // empty: not available yet
    Match match = Match::Start;
    bool continues = false;   // after the handler, testing goes on with the current text
    // Set when the handler only moves this wait flag of its connection (an
    // acknowledgement or stop text): the message in flight that waits on the flag
    // takes it out of the connection's line, ahead of the requests waiting there
    // (MessageKind.h). It is never held at a gate, since the request the message
    // belongs to runs already.
    std::optional<WaitFlag> acknowledges = std::nullopt;
    // Set for a follow-up: true while the request it follows is under way on the
    // connection; it is then handed on at once (that request answers). Never
    // held at a gate either: it only answers from the connection's record.
    std::function<bool(const Connection &)> followsRequestUnderWay = nullptr;
    bool isAcknowledgement() const { return acknowledges.has_value(); }
};

class DispatchTable {
public:
    DispatchTable &add(QString command, int position, CommandHandler handler);
    DispatchTable &add(CommandEntry entry);

    // Gives every entry of this command text the handler (an empty one: not available),
    // keeping the entries where they are; false when no entry has the text. Meant for
    // the start-up, before the table is handed to its service.
    bool setHandler(QStringView command, CommandHandler handler);
    void setHandlerAt(int index, CommandHandler handler) { entries_[index].handler = std::move(handler); }
    // The first entry of this command text at or after `from`; -1 when there is none.
    int indexOf(QStringView command, int from = 0) const;
    bool isAvailable(QStringView command) const;

    // The first entry at or after `from` that matches the text; -1 when none does.
    int find(QStringView text, int from = 0) const;
    const CommandEntry &entry(int index) const { return entries_[index]; }
    int size() const { return static_cast<int>(entries_.size()); }

    static bool matches(const CommandEntry &entry, QStringView text);
    // "@@GetAllDivisions@@" -> "GetAllDivisions"; "(IV-WS-TRN-ONLINE)" -> "IV-WS-TRN-ONLINE".
    static QString commandName(QStringView command);
    // "@@ERROR" + command name + "@@" + message.
    static QString errorReply(QStringView command, QStringView message);

private:
    QList<CommandEntry> entries_;
};

using DispatchTablePtr = std::shared_ptr<const DispatchTable>;

// The answer to a command whose handler is not built yet: noted on standard error, then
// "@@ERROR<command>@@Not available." by the standard reply loop.
QCoro::Task<> answerNotAvailable(ConnectionPtr connection, QString command);

// What a message is to its connection (MessageKind.h): the first entry that
// matches its text says, as dispatch() would find it.
MessageKind messageKindOf(const DispatchTable &table, QStringView text);

// Runs the table on the connection's current text: the first matching entry's handler
// runs (an entry marked `continues` lets testing go on afterwards with the text it
// left, unless another message of the connection arrived meanwhile); an entry without a
// handler is answered "Not available."; an error escaping a handler ends that request
// with the "@@ERROR" reply and is reported, never ending the server. A text that
// matches nothing gets no reply.
QCoro::Task<> dispatch(DispatchTablePtr table, ConnectionPtr connection);

} // namespace cc::net
