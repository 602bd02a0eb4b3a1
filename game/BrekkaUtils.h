#pragma once

// Creation of a block by kind number.

namespace engine
{
class Transform;
}
class BrekkaBlock;

class BrekkaUtils
{
public:
    // A new block of kind `type` (0..16) under parent; nullptr for any other number.
    static BrekkaBlock* Create(int type, engine::Transform* parent);

    // Cleared by the level and play-test scenes when they start.
    static inline bool IsEditing = false;
};
