// A test-only command table that exercises the delivery patterns:
//   "@@Echo@@<text>"         -> "@@EchoDone@@<text>" (standard reply loop)
//   "@@List@@<n> <ms>"       -> n records "@@Record@@<i>", each acknowledged on the record
//                               flag (watchdog <ms>, default 701), then "@@EOF-List@@"
//                               (net::sendRecordStream)
//   "@@Record-Accepted@@"    -> record flag := 1 (no reply)
//   "@@StopList@@"           -> record flag := 5 (no reply)
//   "@@Save@@<text>"         -> stored after 300 ms, then "@@SaveDone@@<text>" by the
//                               data-acknowledged reply loop; "@@Save-FoUp@@" asks again;
//                               "@@SaveDone-Accepted@@" confirms (data flag := 1)
//   "@@Missing@@"            -> listed without a handler
//   "@@Fail@@"               -> the handler fails with "Test failure."
#pragma once

#include "net/DispatchTable.h"

namespace cc::test {

cc::net::DispatchTablePtr testCommandTable();

} // namespace cc::test
