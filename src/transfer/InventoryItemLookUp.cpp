/*
 * Asks a peer for one item by its code and sorts the answer into found, not found or failed. The
 * tag at the start of the text decides, and what follows the found tag is parsed as the item
 * record.
 */
#include "transfer/InventoryItemLookUp.h"

#include "platform/ui/MessageBox.h"

namespace cc::transfer {

QCoro::Task<ItemLookUp> FindInventoryItem(PeerLink link, QString code)
{
    const PeerAnswer answer = co_await askPeer(link, findInventoryItemRequest(code));
    if (answer.kind == PeerAnswer::Kind::Refused)
        co_await ui::messageBox(answer.text, ui::Icon::Information);
    if (answer.kind != PeerAnswer::Kind::Text)
        co_return ItemLookUp{};
    const QString found = QLatin1String(inventorytext::kFoundItem);
    if (answer.text.startsWith(QLatin1String(inventorytext::kNoFindItem)))
        co_return ItemLookUp{ItemLookUp::NotFound, {}};
    if (answer.text.startsWith(found))
        co_return ItemLookUp{ItemLookUp::Found, readInventoryItem(QStringView(answer.text).mid(found.size()))};
    // A text with neither tag ends as Failed, the default result.
    co_return ItemLookUp{};
}

} // namespace cc::transfer
