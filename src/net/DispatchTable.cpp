/*
 * Matches a received text against an ordered list of commands and runs the handler of the entry
 * that fits. Entries are added first; dispatch() then takes the first match, awaits its handler
 * and goes on to later matches only where the entry continues. A missing handler or an exception
 * becomes an error reply sent through standardReplyLoop(). messageKindOf() makes the same first
 * match without running anything.
 */
#include "net/DispatchTable.h"

#include "net/Delivery.h"

#include "platform/os/LogLimiter.h"

#include <QDebug>

#include <exception>

namespace cc::net {

DispatchTable &DispatchTable::add(QString command, int position, CommandHandler handler)
{
    return add(CommandEntry{std::move(command), position, std::move(handler)});
}

// Order of adding is order of matching: find() returns the first fit, so a longer command must be
// added before a shorter one that begins it.
DispatchTable &DispatchTable::add(CommandEntry entry)
{
    entries_.append(std::move(entry));
    return *this;
}

bool DispatchTable::setHandler(QStringView command, CommandHandler handler)
{
    bool found = false;
    // No early exit: one command may have several entries, and each of them gets the handler.
    for (CommandEntry &entry : entries_) {
        if (entry.command == command) {
            entry.handler = handler;
            found = true;
        }
    }
    return found;
}

int DispatchTable::indexOf(QStringView command, int from) const
{
    for (int i = std::max(from, 0); i < size(); ++i) {
        if (entries_[i].command == command)
            return i;
    }
    return -1;
}

bool DispatchTable::isAvailable(QStringView command) const
{
    // Only the first entry of that name decides.
    const int index = indexOf(command);
    return index >= 0 && bool(entries_[index].handler);
}

bool DispatchTable::matches(const CommandEntry &entry, QStringView text)
{
    switch (entry.match) {
    case Match::Whole:
        return text == entry.command;
    case Match::StartIgnoreCase:
        // Positions count from 1: "ABC" at position 3 compares mid(2, 3), which fits "xxABCyy". A
        // text too short yields fewer characters and does not match.
        return text.mid(entry.position - 1, entry.command.size()).toString().toLower() == entry.command.toLower();
    case Match::Start:
        break;
    }
    return text.mid(entry.position - 1, entry.command.size()) == entry.command;
}

int DispatchTable::find(QStringView text, int from) const
{
    for (int i = std::max(from, 0); i < size(); ++i) {
        if (matches(entries_[i], text))
            return i;
    }
    return -1;
}

// Each end is stripped on its own: "@@LOGIN@@" and "(LOGIN)" both give "LOGIN", and a bare name
// stays as it is.
QString DispatchTable::commandName(QStringView command)
{
    if (command.startsWith(QLatin1String("@@")))
        command = command.mid(2);
    else if (command.startsWith(QLatin1Char('(')))
        command = command.mid(1);
    if (command.endsWith(QLatin1String("@@")))
        command.chop(2);
    else if (command.endsWith(QLatin1Char(')')))
        command.chop(1);
    return command.toString();
}

QString DispatchTable::errorReply(QStringView command, QStringView message)
{
    // "@@LOGIN@@" with "Not available." gives "@@ERRORLOGIN@@Not available."
    return QLatin1String("@@ERROR") + commandName(command) + QLatin1String("@@") + message.toString();
}

MessageKind messageKindOf(const DispatchTable &table, QStringView text)
{
    const int index = table.find(text);
    if (index < 0)
        return {};
    const CommandEntry &entry = table.entry(index);
    if (!entry.handler)
        return {};
    return MessageKind{entry.acknowledges, entry.followsRequestUnderWay};
}

QCoro::Task<> answerNotAvailable(ConnectionPtr connection, QString command)
{
    cc::os::logLimited("not available", QStringLiteral("%1 connection %2: %3 is not available")
                                            .arg(QLatin1String(familyName(connection->family())))
                                            .arg(connection->slot())
                                            .arg(command));
    // The loop's result is dropped: whether the reply left or the connection closed, nothing more
    // follows.
    co_await standardReplyLoop(connection, DispatchTable::errorReply(command, u"Not available."));
}

QCoro::Task<> dispatch(DispatchTablePtr table, ConnectionPtr connection)
{
    // A text that fits no entry ends here without a reply.
    int index = table->find(connection->currentText);
    while (index >= 0) {
        // This reference is used again after the handler's co_await, so the entry must stay in
        // place while the handler is suspended.
        const CommandEntry &entry = table->entry(index);
        if (!entry.handler) {
            co_await answerNotAvailable(connection, entry.command);
            co_return;
        }
        const quint64 messagesBefore = connection->messagesReceived;
        QString failure;
        try {
            co_await entry.handler(connection, connection->currentText);
        } catch (const std::exception &error) {
            // Kept for later because co_await is not allowed inside a catch block; a null failure
            // means the handler returned normally.
            failure = QString::fromLocal8Bit(error.what());
        } catch (...) {
            failure = QStringLiteral("Unexpected error.");
        }
        if (!failure.isNull()) {
            cc::os::logLimited("request failed", QStringLiteral("%1 connection %2: %3 failed: %4")
                                                     .arg(QLatin1String(familyName(connection->family())))
                                                     .arg(connection->slot())
                                                     .arg(entry.command, failure));
            co_await standardReplyLoop(connection, DispatchTable::errorReply(entry.command, failure));
            co_return;
        }
        if (!entry.continues)
            co_return;
        // A message that arrived while the handler waited has replaced the current text
        // and is dispatched on its own; testing it here as well would serve it twice.
        if (connection->messagesReceived != messagesBefore)
            co_return;
        // Starting at index + 1 keeps an entry from running twice for one text.
        index = table->find(connection->currentText, index + 1);
    }
}

} // namespace cc::net
