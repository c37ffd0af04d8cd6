// The two monitors of the user-ID service, each answered with one message by
// the monitors' send loop (MonitorSendLoop.h); MonitorRecords.h has their
// texts. They only read.
//
// SendCCMonitor ("@@CCMonitoring:@@"): the open outlets of the chosen node, the
// numbers of customers, man-power rows and sub-routes of the company, the
// node's 18 call-performance totals of the current period, and the company's
// pending orders (lines, value, items).
//
// SendCCProfitMonitor ("@@CCProfitMonitoring:@@"): the current period's
// profitability sums of one item, product group or principal, and the sales
// trend of one product at the chosen node over the current year.
#pragma once

#include "net/Connection.h"
#include "net/WaitFlags.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <chrono>
#include <functional>

namespace cc::reports::performance {

struct MonitorServices {
    // The program's working date, the first half of the time stamp; today when empty.
    std::function<QDate()> workingDate;
    std::chrono::milliseconds watchdog = net::Watchdog::Reply;

    QDate today() const { return workingDate ? workingDate() : QDate::currentDate(); }
};

// `request`: the text behind the command.
QCoro::Task<> SendCCMonitor(net::ConnectionPtr connection, QString request, MonitorServices services);
QCoro::Task<> SendCCProfitMonitor(net::ConnectionPtr connection, QString request, MonitorServices services);

} // namespace cc::reports::performance
