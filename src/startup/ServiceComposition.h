// The one composition root of the services' dispatch tables. Every service's
// dispatch is made here and every folder's install is called on it, so a
// command's handler is found from its text in one step: the folder that owns it
// installs it by the constant of its service's header (<Folder>Install.cpp).
// An install of a command text that its service does not have stops the
// start-up with net::UnknownCommand, whose message names the service and the
// text.
#pragma once

#include "calendar/service/MasterCalendarDispatch.h"
#include "clientsvc/ClientModuleDispatch.h"
#include "net/DispatchTable.h"
#include "net/Family.h"
#include "tax/TaxCommands.h"
#include "trnsvc/TransactionDispatch.h"
#include "useridsvc/UserIdDispatch.h"

#include <functional>

namespace cc::startup {

// The tables the services serve with.
struct ServiceTables {
    net::DispatchTablePtr userId;
    net::DispatchTablePtr transaction;
    net::DispatchTablePtr clientModule;
    net::DispatchTablePtr masterCalendar;

    net::DispatchTablePtr of(net::Family family) const;
};

// What the installs need from the main window: its answer to the client
// command "@@CloseAndRefreshAllDatabasesNow@@".
struct ServiceInputs {
    net::CommandHandler closeAndRefresh;
};

// The dispatches while the installs fill them.
struct ServiceDispatches {
    explicit ServiceDispatches(trnsvc::TransactionServicesPtr transactionServices);

    useridsvc::UserIdDispatch userId;
    trnsvc::TransactionDispatch transaction;
    clientsvc::ClientModuleDispatch clientModule;
    calendar::MasterCalendarDispatch masterCalendar;
};

// What the tax-invoice parameters take from the installation: the working date
// and the company name.
tax::TaxServices taxServices();

// Makes the dispatches of the installation and calls every folder's install;
// `more` installs what a test adds after them.
ServiceTables composeServices(const ServiceInputs &inputs,
                              const std::function<void(ServiceDispatches &)> &more = {});

// The master calendar service's table alone, for the service that the log-in
// starts before the main window opens.
net::DispatchTablePtr composeMasterCalendar();

} // namespace cc::startup
