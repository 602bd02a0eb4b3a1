#pragma once

// Screen and object templates: JSON node trees instantiated by packaged path
// ("UI/Prefabs/tips" is data/UI/Prefabs/tips.json). The format is described
// in docs/templates.md. Component kinds are mapped to C++ classes through
// ComponentRegistry; each layer registers its kinds at start-up.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"

namespace engine
{

class GameObject;
class Transform;
struct TemplateNode;

// A missing or malformed template, or an unknown component kind.
class TemplateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Handed to property readers while a template is being built.
class TemplateContext
{
public:
    // The root of the copy being built (exists from the first node on).
    GameObject* Root() const { return mRoot; }
    const std::string& TemplatePath() const { return mPath; }
    // A node of the copy by "Child/Grandchild" path from the root ("" is the root).
    GameObject* FindNode(std::string_view path) const;
    // Runs after the whole tree exists and before any creation callback, for
    // properties that refer to other nodes.
    void AfterBuild(std::function<void()> fn) { mAfterBuild.push_back(std::move(fn)); }

private:
    friend class Templates;
    GameObject* mRoot = nullptr;
    std::string mPath;
    std::vector<std::function<void()>> mAfterBuild;
};

class ComponentRegistry
{
public:
    using Factory = std::function<Component*(GameObject&)>;
    using Reader = std::function<void(Component&, const nlohmann::json& props, TemplateContext& ctx)>;
    struct Entry
    {
        std::string kind;
        Factory create;
        Reader read; // may be empty
    };

    // Registers T under kind. Properties are read by T's own
    // `void Deserialize(const nlohmann::json&)` or
    // `void Deserialize(const nlohmann::json&, TemplateContext&)` when it has one.
    template <typename T> static void Register(const std::string& kind)
    {
        Reader reader;
        if constexpr (requires(T& t, const nlohmann::json& j, TemplateContext& c) { t.Deserialize(j, c); })
            reader = [](Component& c, const nlohmann::json& j, TemplateContext& ctx) {
                static_cast<T&>(c).Deserialize(j, ctx);
            };
        else if constexpr (requires(T& t, const nlohmann::json& j) { t.Deserialize(j); })
            reader = [](Component& c, const nlohmann::json& j, TemplateContext&) { static_cast<T&>(c).Deserialize(j); };
        Add({kind, [](GameObject& go) -> Component* { return go.AddComponent<T>(); }, std::move(reader)});
    }
    // Registers T with a reader function kept outside the class.
    template <typename T>
    static void Register(const std::string& kind, std::function<void(T&, const nlohmann::json&, TemplateContext&)> read)
    {
        Add({kind, [](GameObject& go) -> Component* { return go.AddComponent<T>(); },
             [read = std::move(read)](Component& c, const nlohmann::json& j, TemplateContext& ctx) {
                 read(static_cast<T&>(c), j, ctx);
             }});
    }
    static const Entry* Find(std::string_view kind);
    static std::vector<std::string> Kinds();

private:
    static void Add(Entry entry);
};

class Templates
{
public:
    // A copy of the template at path, as a child of parent (keeping the
    // template's local placement) or at the scene root. Creation callbacks run
    // after the whole copy exists. Throws TemplateError when the path names no
    // resource, the template is malformed or names an unknown kind (nothing is
    // created then); returns nullptr when the resource is not a node template.
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
    // The same from a node tree in memory; `source` names it in errors.
    static GameObject* InstantiateJson(const nlohmann::json& node, Transform* parent, std::string_view source);
    // Whether path names a node template (loads and checks it).
    static bool IsTemplate(std::string_view path);

private:
    static GameObject* InstantiateNode(const TemplateNode& node, Transform* parent, const std::string& source);
    static GameObject* Build(const TemplateNode& node, Transform* parent, TemplateContext& ctx,
                             std::vector<GameObject*>& built);
};

} // namespace engine

#include "engine/core/GameObject.h"
