/*
 * Answers the link-test commands: the date of the database file, a work-station's password check,
 * and the customer records behind that same check. Each public handler maker returns a plain
 * lambda that starts a local coroutine. The coroutines take their shared pointers and strings by
 * value, so these stay alive while a send waits.
 */
#include "net/LinkTests.h"

#include "net/Delivery.h"
#include "net/Frame.h"
#include "platform/text/Regional.h"

#include <QDebug>
#include <QFileInfo>

namespace cc::net {

// Blanks around the identity and both passwords are ignored, but the password's case counts. A
// failed lookup and an unlisted work-station give the same result, so the client cannot tell them
// apart; only the log does.
WorkstationCheck CheckWorkstationPassword(WorkstationRegistry &registry, Connection &connection,
                                          QStringView identity, QStringView password)
{
    std::optional<QString> stored;
    try {
        stored = registry.passwordOf(connection, trimBlanks(identity).toString());
    } catch (const std::exception &error) {
        // A check that cannot be made does not let the work-station in.
        qWarning().noquote() << QStringLiteral("work-station check failed: %1").arg(QString::fromLocal8Bit(error.what()));
        return WorkstationCheck::Unknown;
    } catch (...) {
        qWarning().noquote() << QStringLiteral("work-station check failed");
        return WorkstationCheck::Unknown;
    }
    if (!stored)
        return WorkstationCheck::Unknown;
    return trimBlanks(*stored) == trimBlanks(password) ? WorkstationCheck::Passed : WorkstationCheck::WrongPassword;
}

// Despite its name it also words the success answer. The last return covers values outside the
// enumeration and grants nothing.
QString WorkstationRefusal(WorkstationCheck result)
{
    switch (result) {
    case WorkstationCheck::Passed: return QStringLiteral("@@OK@@");
    case WorkstationCheck::Unknown: return QStringLiteral("@@NoTCP@@");
    case WorkstationCheck::WrongPassword: return QStringLiteral("@@WrongPassword@@");
    }
    return QStringLiteral("@@NoTCP@@");
}

namespace {

// Characters 1 to 15 are the identity and 16 to 30 the password, so the identity must be
// blank-padded: "WS07" needs eleven blanks before its password. A text of 15 characters or fewer
// yields an empty password.
WorkstationCheck checkRequest(WorkstationRegistry &registry, Connection &connection, const QString &text)
{
    return CheckWorkstationPassword(registry, connection, QStringView(text).left(15), QStringView(text).mid(15, 15));
}

QCoro::Task<> testDateFile(QString path, ConnectionPtr connection, QString)
{
    const QFileInfo file(path);
    if (!file.isFile())
        co_return; // the table's later tests go on; none of them takes this text
    QDateTime changed = file.lastModified();
    // Only the label changes, no hour is shifted: a file changed at 14:30 local time is still
    // given as 14:30.
    changed = QDateTime(changed.date(), changed.time(), Qt::UTC); // the local clock time as it stands
    // Emptied before the send, not after it, since a message arriving during the wait may have set
    // a new current text.
    connection->currentText.clear(); // answered: nothing further is tested
    co_await SingleSend(connection, QLatin1String("@@FileDateTime@@") + cc::text::regionalDate(changed));
}

QCoro::Task<> linkTest(std::shared_ptr<WorkstationRegistry> registry, ConnectionPtr connection, QString text)
{
    const WorkstationCheck result = checkRequest(*registry, *connection, text);
    co_await SingleSend(connection, WorkstationRefusal(result));
}

// The check comes before any record is sent; on failure the refusal is the whole answer. The
// `customers` pointer held here keeps the source alive until the last record has gone.
QCoro::Task<> getAllRecords(std::shared_ptr<WorkstationRegistry> registry,
                            std::shared_ptr<CustomerCodeSource> customers, ConnectionPtr connection, QString text)
{
    const WorkstationCheck result = checkRequest(*registry, *connection, text);
    if (result == WorkstationCheck::Passed)
        co_await SendAllCustomerRecords(connection, *customers);
    else
        co_await SingleSend(connection, WorkstationRefusal(result));
}

} // namespace

// The path is fixed when the handler is made, while the file's date is read afresh on each
// request.
CommandHandler TestDateFileHandler(QString currentDatabaseFile)
{
    return [currentDatabaseFile](ConnectionPtr connection, QString text) {
        return testDateFile(currentDatabaseFile, std::move(connection), std::move(text));
    };
}

CommandHandler LinkTestHandler(std::shared_ptr<WorkstationRegistry> registry)
{
    return [registry](ConnectionPtr connection, QString text) {
        return linkTest(registry, std::move(connection), std::move(text));
    };
}

// Both pointers are copied into the handler, so the table's entry shares ownership of the registry
// and the customer source.
CommandHandler GetAllRecordsHandler(std::shared_ptr<WorkstationRegistry> registry,
                                    std::shared_ptr<CustomerCodeSource> customers)
{
    return [registry, customers](ConnectionPtr connection, QString text) {
        return getAllRecords(registry, customers, std::move(connection), std::move(text));
    };
}

} // namespace cc::net
