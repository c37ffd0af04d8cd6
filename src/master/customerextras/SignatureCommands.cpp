/*
 * Stores and returns a customer's signature, which lives in two places: the data in a file, the
 * customer ID and user ID in a database row. Both handlers cut the request into fields and let
 * signatureFilePath decide whether code and number are usable before they touch the disk or the
 * database. The two halves are handled apart, so a failure in one is reported and the other still
 * goes ahead.
 */
#include "master/customerextras/SignatureCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "master/MasterRequests.h"
#include "master/customerextras/SignatureFiles.h"
#include "master/customerextras/SignatureTable.h"
#include "net/Delivery.h"
#include "platform/text/Padding.h"
#include "platform/engine/Database.h"

namespace cc::master::customerextras {

using namespace cc::net;
using cc::text::fieldAt;
using cc::text::padRight;
using cc::text::trimBlanks;

namespace {

constexpr QStringView kSaveCustomerSignatureIsDone = u"@@SaveCustomerSignatureIsDone@@";
constexpr QStringView kSendingCustomerSignatureFile = u"@@SendingCustomerSignatureFile@@";
constexpr int kIdWidth = 20;

} // namespace

QCoro::Task<> SaveCustomerSignature(ConnectionPtr connection, QString text)
{
    const QStringView command = clientsvc::kSaveCustomerSignature;
    const QStringView request = behind(text, command);
    // fieldAt counts positions from 1, so (21, 20) covers 21 to 40. The signature data is taken
    // below with mid(80), which counts from 0 and so begins at position 81.
    const QString code = trimBlanks(fieldAt(request, 1, 20));
    const QString number = trimBlanks(fieldAt(request, 21, 20));
    const QString customerId = trimBlanks(fieldAt(request, 41, 20));
    const QString userId = trimBlanks(fieldAt(request, 61, 20));
    QString reply;
    const std::optional<QString> path = signatureFilePath(code, number);
    if (!path) {
        reply = failureReply(*connection, command)(
            QStringLiteral("The customer code must be 1 to 12 letters and digits and the number 1 to 4."));
    } else {
        // A file that cannot be written does not stop the properties.
        if (!writeSignatureFile(*path, trimBlanks(request.mid(80))))
            reportFailure(*connection, command, QStringLiteral("the signature file could not be written"));
        // The conversion cannot fail here, because a path exists only for a number that matched a
        // single digit from 1 to 4.
        const int n = number.toInt();
        // The values are captured by copy, so the step does not lean on the request text.
        const detail::Writes writes = [code, n, customerId, userId](cc::engine::Database &db) {
            saveSignatureProperties(db, code, n, customerId, userId);
        };
        reply = co_await storeAndReply(*connection, command, kSaveCustomerSignatureIsDone.toString(), writes);
    }
    co_await standardReplyLoop(connection, reply);
    connection->currentText.clear();
}

QCoro::Task<> GetCustomerSignatureFile(ConnectionPtr connection, QString text)
{
    const QStringView request = behind(text, clientsvc::kGetCustomerSignatureFile);
    const QString code = trimBlanks(fieldAt(request, 1, 20));
    const QString number = trimBlanks(fieldAt(request, 21, 20));
    QString properties;
    QString file;
    // Without a path both parts stay empty and the reply is the marker alone.
    const std::optional<QString> path = signatureFilePath(code, number);
    if (path) {
        // The catch covers the properties only; after a database failure they stay empty and the
        // file is still read and sent.
        try {
            const db::DatabasePtr database = co_await manPowerDatabase(*connection);
            const std::optional<SignatureProperties> row = findSignatureProperties(*database, code);
            if (row) {
                // Signature 3 is found at index 2. The path check above has already kept the
                // number within 1 to 4, so the index stays inside the arrays.
                const int n = number.toInt() - 1;
                // A customer ID never stored: 20 blanks and no user ID.
                properties = row->customerId[n].isEmpty()
                                 ? QString(kIdWidth, u' ')
                                 : padRight(trimBlanks(row->customerId[n]), kIdWidth)
                                       + padRight(trimBlanks(row->userId[n]), kIdWidth);
            }
        } catch (const std::exception &error) {
            reportFailure(*connection, clientsvc::kGetCustomerSignatureFile, QString::fromLocal8Bit(error.what()));
        }
        // A missing file gives an empty text, so the properties can go out without any signature
        // data behind them.
        file = readSignatureFile(*path);
    }
    connection->currentText.clear();
    co_await standardReplyLoop(connection, kSendingCustomerSignatureFile.toString() + properties + file);
    connection->resultText.clear();
}

} // namespace cc::master::customerextras
