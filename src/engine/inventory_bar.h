// The strip of held items below the room.
#pragma once

namespace qzt {

class InventoryBar {
public:
    bool dirty = false;
};

}  // namespace qzt
