// The handlers that move an outlet between secondary sub-routes: the slot of
// the customer's general row ("@@SaveOutletSequenceInSecondarySubRoute@@") or
// of one of its division rows ("@@SaveMultiDivisionOutletSequenceIn-
// SecondarySubRoute@@") is written or emptied, the outlet leaves the old
// sub-route's visit order and takes its place in the new one, all in one step;
// both answer "@@SaveOutletSequenceInSecondarySubRoute-Accepted@@" after the
// commit by the standard reply loop at 1701 ms. A position that is not a whole
// number, a blank customer code, or a failure, gets "@@ERROR<command>@@" +
// reason and changes nothing.
#pragma once

#include "master/customerextras/ExtrasRequests.h"

namespace cc::master::customerextras {

QCoro::Task<> SaveOutletSequenceInSecondarySubRoute(net::ConnectionPtr connection, QString text,
                                                    ExtrasServices services);
QCoro::Task<> SaveMultiDivisionOutletSequenceInSecondarySubRoute(net::ConnectionPtr connection, QString text,
                                                                 ExtrasServices services);

} // namespace cc::master::customerextras
