/*
 * Builds the shared cache on first use and sweeps idle entries from it.
 */
#include "engine/core/ResourceCache.h"

namespace engine
{

ResourceCache& ResourceCache::Instance()
{
    static ResourceCache cache;
    return cache;
}

size_t ResourceCache::UnloadUnused()
{
    size_t dropped = 0;
    for (auto it = mEntries.begin(); it != mEntries.end();)
    {
        if (it->second.use_count() == 1)
        {
            // Erasing invalidates the iterator, so the loop continues from the returned one.
            it = mEntries.erase(it);
            ++dropped;
        }
        else
            ++it;
    }
    return dropped;
}

} // namespace engine
