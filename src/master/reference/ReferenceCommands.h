// The handlers of the documents and the competitor products, one implementation
// for both families (ReferenceRecords.h gives their texts), and of the
// priced-stock check settings. Each takes the command text as it matched.
//
// The listing sends one record per message on the record acknowledgement flag
// (701 ms watchdog, the same record again on every time-out) and its end
// marker by the standard reply loop; find, save and delete answer by single
// send. A save or delete answers its done text only after its write is stored,
// else "@@ERROR" + command + "@@" + a short reason; so does the settings save.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::master::reference {

QCoro::Task<> GetAllDocuments(net::ConnectionPtr connection, QString text);
QCoro::Task<> FindDocument(net::ConnectionPtr connection, QString text);
QCoro::Task<> AddDocuments(net::ConnectionPtr connection, QString text);
QCoro::Task<> DeleteDocument(net::ConnectionPtr connection, QString text);

QCoro::Task<> GetAllProductCompetitor(net::ConnectionPtr connection, QString text);
QCoro::Task<> FindProductCompetitor(net::ConnectionPtr connection, QString text);
QCoro::Task<> AddProductCompetitor(net::ConnectionPtr connection, QString text);
QCoro::Task<> DeleteProductCompetitor(net::ConnectionPtr connection, QString text);

QCoro::Task<> SaveStatusCheckPricedStock(net::ConnectionPtr connection, QString text);
QCoro::Task<> FindStatusCheckPricedStock(net::ConnectionPtr connection, QString text);

} // namespace cc::master::reference
