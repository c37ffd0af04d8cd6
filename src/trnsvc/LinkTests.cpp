/*
 * Answers the file, link and customer list commands of a work-station. Each factory captures its
 * sources and returns a handler that starts one coroutine per request; the coroutine takes its
 * arguments by value, so the registry, the customer source and the connection stay alive while a
 * send is awaited. The link test and the list share one work-station check and differ in what
 * follows a pass.
 */
#include "trnsvc/LinkTests.h"

#include "net/Delivery.h"
#include "db/FileChangeText.h"

#include <optional>

namespace cc::trnsvc {

using namespace cc::net;


namespace {

using trnsvc::WorkstationVerdict;

QCoro::Task<> testDateFile(QString path, ConnectionPtr connection, QString)
{
    // Asked anew for each request, so the answer follows a file that changes while the server
    // runs.
    const std::optional<QString> changed = db::fileChangeText(path);
    if (!changed)
        co_return; // the table's later tests go on; none of them takes this text
    connection->currentText.clear(); // answered: nothing further is tested
    co_await singleSend(connection, QLatin1String("@@FileDateTime@@") + *changed);
}

QCoro::Task<> linkTest(std::shared_ptr<trnsvc::WorkstationRegistry> registry, ConnectionPtr connection, QString text)
{
    const WorkstationVerdict verdict = trnsvc::checkWorkstationRequest(*registry, text);
    co_await singleSend(connection, trnsvc::workstationAnswer(verdict));
}

QCoro::Task<> getAllRecords(std::shared_ptr<trnsvc::WorkstationRegistry> registry,
                            std::shared_ptr<trnsvc::CustomerCodeSource> customers, ConnectionPtr connection,
                            QString text)
{
    const WorkstationVerdict verdict = trnsvc::checkWorkstationRequest(*registry, text);
    // A refused work-station gets the same verdict text as from the link test; for one that
    // passes, the verdict text is not sent from here.
    if (verdict == WorkstationVerdict::Passed)
        co_await trnsvc::SendAllCustomerRecordsTRN(connection, *customers);
    else
        co_await singleSend(connection, trnsvc::workstationAnswer(verdict));
}

} // namespace

CommandHandler testDateFileHandler(QString currentDatabaseFile)
{
    return [currentDatabaseFile](ConnectionPtr connection, QString text) {
        return testDateFile(currentDatabaseFile, std::move(connection), std::move(text));
    };
}

CommandHandler linkTestHandler(std::shared_ptr<trnsvc::WorkstationRegistry> registry)
{
    return [registry](ConnectionPtr connection, QString text) {
        return linkTest(registry, std::move(connection), std::move(text));
    };
}

CommandHandler getAllRecordsHandler(std::shared_ptr<trnsvc::WorkstationRegistry> registry,
                                    std::shared_ptr<trnsvc::CustomerCodeSource> customers)
{
    return [registry, customers](ConnectionPtr connection, QString text) {
        return getAllRecords(registry, customers, std::move(connection), std::move(text));
    };
}

} // namespace cc::trnsvc
