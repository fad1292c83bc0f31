/*
 * Finds a shop item by its itemId through the FirstMatch lookup.
 */
#include "level/ShopItem.h"

#include "level/CatalogueLookup.h"

namespace dg {

const ShopItem* ShopList::FindItem(int itemId) const {
    return FirstMatch(items, [itemId](const ShopItem& i) { return i.itemId == itemId; });
}

}  // namespace dg
