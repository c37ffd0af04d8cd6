// The part of a client-module connection's record that the dispatcher's own blocks
// fill: the edit flags set by the append prefixes, the table name that a code-table or
// geography prefix names, and the running count behind "@@AllCustomersAccepted@@".
// One per connection: conn->state<ClientModuleRecord>(). The look-ups that read an edit
// flag clear it when they finish.
#pragma once

#include <QString>

namespace cc::clientsvc {

struct ClientModuleRecord {
    bool codeTableEdit = false;  // "@@APPENDPriceType@@", "@@APPENDOutletType@@" and the internal ones
    bool geographyEdit = false;  // "@@APPENDGeography@@"
    bool customerEdit = false;   // "@@APPENDCustomer@@", "@@APPEND-MANPOWER@@", "@@APPENDInternalCustomer@@"
    QString currentTableName;    // the base table a code-table or geography request works on
    QString lastCustomerText;    // the client's running number of customer records taken
};

} // namespace cc::clientsvc
