#pragma once

// A unit that takes the player's orders, as far as the world's selection
// needs it; the order interface proper belongs to the units. The world finds
// it on an entity with dynamic_cast.
class ICommandable
{
public:
    virtual ~ICommandable() = default;
    // The unit's reaction to being selected (its selection sound).
    virtual void OnSelected() = 0;
};
