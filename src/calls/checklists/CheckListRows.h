// The rows a supervisor-call or market-audit record stores, built from the
// record before anything is written and checked against their tables' layouts
// (CallRecordRefused when the record cannot be stored whole): the columns of its
// record-card rows and its row of the week's call log. The confirmation stamp
// and the running number are set when the rows are written.
#pragma once

#include "calls/CallRow.h"
#include "calls/checklists/CheckListRecords.h"

namespace cc::calls::checklists {

// The record card's columns of the record: the head (`ReferenceDate`,
// `ReferenceNumber`, `CallsBy`, `OutletCode`, `OutletType`) and, when the tag
// names one of the kind's sections exactly, that section's slot columns.
CallRow checkListCardColumns(const QString &record, const CheckListKind &kind);

// The week's call-log row: who, where, which reference and section; a tag that
// names none of the kind's sections (in any letter case) logs "Error" without
// the section columns.
CallRow checkListLogRow(const QString &record, const CheckListKind &kind);

} // namespace cc::calls::checklists
