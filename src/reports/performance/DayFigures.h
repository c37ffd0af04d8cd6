// The two figures in days over a year's sales record card:
//
// GetServiceOutInDays ("@@GetServiceOUT-INFromCC@@"): the latest IN date minus
// the earliest OUT date of the service movements of one item at one outlet in
// the period, never below 0. Only a salesman whose van is the request's gets
// further than 0: "salesman" (the man-power code) takes the rows of that van,
// "level0" (the man-power code checked likewise) those of every stock location,
// and a sales team the largest figure of its members, each taken as the
// "salesman" scope with the request's van (the team's head is no salesman).
//
// GetOnTimeDeliveryDays ("@@GetOnTimeDeliveryToCustomer@@"): the largest number
// of days from an order row to the last delivery of that order line in the same
// period. A salesman's or member's order rows are those he made (CallsBy);
// "level0" takes all; a team's figure is the largest of its members' (a level-1
// team holds only the salesmen of the request's van). Passes over more than 50
// order rows send progress messages.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <vector>

namespace cc::os {
class TurnTaking;
}

namespace cc::reports::performance {

struct ServiceMovement;

QCoro::Task<double> GetServiceOutInDays(net::ConnectionPtr connection, QString request);
QCoro::Task<double> GetOnTimeDeliveryDays(net::ConnectionPtr connection, QString request, cc::os::TurnTaking &turns);

// Latest IN day minus earliest OUT day in whole calendar days; 0 when that is
// not positive or either kind is missing.
int serviceDays(const std::vector<ServiceMovement> &movements);

} // namespace cc::reports::performance
