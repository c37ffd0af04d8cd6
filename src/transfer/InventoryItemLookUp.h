// The item look-up of the price-list import in the sibling inventory module:
// "@@FIND:ServerMasterProductItem@@" with the code over a connection of its
// own; "@@FoundItem@@" and the item record, or "@@NOFINDITEM@@".
//
// Every look-up ends with one of three results. A link that cannot be made,
// a refusal (shown in an information box), a link that closes or breaks, an
// answer with another version tag and a peer that stays silent past the
// answer wait all end as failed.
#pragma once

#include "transfer/PeerQuestion.h"
#include "transfer/TransferRecords.h"

#include <QCoro/QCoroTask>

namespace cc::transfer {

struct ItemLookUp {
    enum Result { Found = 7, Failed = 10, NotFound = 100 };
    Result result = Failed;
    InventoryItem item;  // when found
};

QCoro::Task<ItemLookUp> FindInventoryItem(PeerLink link, QString code);

} // namespace cc::transfer
