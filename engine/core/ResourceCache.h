#pragma once

// Shared cache of loaded resources (parsed templates, textures, clips ...),
// keyed by kind and path. UnloadUnused drops the entries nobody else holds.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace engine
{

class ResourceCache
{
public:
    static ResourceCache& Instance();

    // The cached value of type T under key, or the result of load() (cached
    // when not null).
    template <typename T>
    std::shared_ptr<T> GetOrLoad(const std::string& key, const std::function<std::shared_ptr<T>()>& load)
    {
        auto k = std::make_pair(std::type_index(typeid(T)), key);
        auto it = mEntries.find(k);
        if (it != mEntries.end())
            return std::static_pointer_cast<T>(it->second);
        std::shared_ptr<T> value = load();
        if (value)
            mEntries[k] = std::const_pointer_cast<std::remove_const_t<T>>(value);
        return value;
    }
    template <typename T> std::shared_ptr<T> Find(const std::string& key) const
    {
        auto it = mEntries.find(std::make_pair(std::type_index(typeid(T)), key));
        return it == mEntries.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }

    // Drops entries referenced by nothing but the cache; returns how many.
    size_t UnloadUnused();
    void Clear() { mEntries.clear(); }
    size_t Size() const { return mEntries.size(); }

private:
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> mEntries;
};

} // namespace engine
