/*
 * Turns JSON node trees into live GameObject trees in two stages. Parser first checks a whole tree
 * and compiles it into TemplateNode values, resolving each component kind through the registry, so
 * a kind has to be registered before a template naming it is compiled. Templates::Build then walks
 * the compiled tree and creates the objects, inside a creation batch that InstantiateNode opens
 * and closes. Trees loaded by path stay in ResourceCache and are shared by later copies, while
 * trees given in memory are compiled on each call.
 */
#include "engine/core/Template.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine
{

// A parsed and checked template, cached by path.
struct TemplateNode
{
    struct Comp
    {
        // Points into the registry map, whose nodes do not move when other kinds are added.
        const ComponentRegistry::Entry* entry = nullptr;
        bool enabled = true;
        // The component's whole JSON object, "kind" and "enabled" included, kept because the
        // reader runs again for each copy.
        nlohmann::json props;
    };
    std::string name;
    bool active = true;
    std::string tag = "Untagged";
    int layer = 0;
    bool ui = false;
    // A UI node takes only z from here; its x and y come from anchoredPosition.
    Vec3 position;
    Quat rotation = Quat::Identity();
    Vec3 scale = Vec3::One();
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, anchoredPosition, sizeDelta{100, 100};
    std::vector<Comp> components;
    std::vector<TemplateNode> children;
};

namespace
{
std::map<std::string, ComponentRegistry::Entry, std::less<>>& Registry()
{
    // Built on first use, so kinds can be registered during static initialisation whatever the
    // order of the source files. The transparent comparator lets Find look up a string_view
    // without building a string.
    static std::map<std::string, ComponentRegistry::Entry, std::less<>> registry;
    return registry;
}

struct Parser
{
    // A reference, so the source string must outlive the parser; Compile uses the parser only
    // within one expression.
    const std::string& source;

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const
    {
        throw TemplateError(Format("template '{0}': node '{1}': {2}", source, where, what));
    }

    std::vector<float> Floats(const nlohmann::json& j, size_t minCount, size_t maxCount, const std::string& where,
                              const char* field) const
    {
        // The size is checked before conversion, so callers may index up to minCount - 1 without a
        // test of their own.
        if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
            Fail(where, Format("'{0}' must be an array of {1} to {2} numbers", field, minCount, maxCount));
        std::vector<float> out;
        for (const auto& v : j)
        {
            if (!v.is_number())
                Fail(where, Format("'{0}' must hold numbers", field));
            out.push_back(v.get<float>());
        }
        return out;
    }
    Vec2 V2(const nlohmann::json& j, const std::string& where, const char* field) const
    {
        auto f = Floats(j, 2, 2, where, field);
        return {f[0], f[1]};
    }
    Vec3 V3(const nlohmann::json& j, const std::string& where, const char* field) const
    {
        auto f = Floats(j, 2, 3, where, field);
        // Two numbers are enough: [3, 4] becomes (3, 4, 0).
        return {f[0], f[1], f.size() > 2 ? f[2] : 0.0f};
    }
    Quat Rotation(const nlohmann::json& j, const std::string& where) const
    {
        auto f = Floats(j, 3, 4, where, "rotation");
        // The count picks the form: four numbers are a quaternion, normalized here because
        // hand-written values are rarely of unit length, and three are Euler angles.
        if (f.size() == 4)
            return Quat(f[0], f[1], f[2], f[3]).Normalized();
        return Quat::Euler(f[0], f[1], f[2]);
    }
    void Placement(TemplateNode& node, const nlohmann::json& t, const std::string& where) const
    {
        if (!t.is_object())
            Fail(where, "the transform must be an object");
        // An absent key leaves the node's default in place, so a template lists only what differs.
        if (auto it = t.find("position"); it != t.end())
            node.position = V3(*it, where, "position");
        if (auto it = t.find("rotation"); it != t.end())
            node.rotation = Rotation(*it, where);
        if (auto it = t.find("scale"); it != t.end())
            node.scale = V3(*it, where, "scale");
    }

    // Fills node from j and recurses into the children. parentPath serves error messages only, and
    // an empty one marks the root.
    void Node(TemplateNode& node, const nlohmann::json& j, const std::string& parentPath) const
    {
        if (!j.is_object())
            Fail(parentPath.empty() ? "(root)" : parentPath + "/?", "a node must be a JSON object");
        auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string())
            Fail(parentPath.empty() ? "(root)" : parentPath + "/?", "a node needs a \"name\" text");
        node.name = nameIt->get<std::string>();
        // Grows with the depth: the child "Icon" of the root "Panel" is reported as "Panel/Icon".
        std::string where = parentPath.empty() ? node.name : parentPath + "/" + node.name;
        if (auto it = j.find("active"); it != j.end())
        {
            if (!it->is_boolean())
                Fail(where, "\"active\" must be true or false");
            node.active = it->get<bool>();
        }
        if (auto it = j.find("tag"); it != j.end())
        {
            if (!it->is_string())
                Fail(where, "\"tag\" must be a text");
            node.tag = it->get<std::string>();
        }
        if (auto it = j.find("layer"); it != j.end())
        {
            if (!it->is_number_integer())
                Fail(where, "\"layer\" must be an integer");
            node.layer = it->get<int>();
        }
        if (auto it = j.find("transform"); it != j.end())
            Placement(node, *it, where);
        if (auto it = j.find("rectTransform"); it != j.end())
        {
            const auto& r = *it;
            node.ui = true;
            // Runs after any "transform" block, so keys present in both take the rectTransform
            // value. It also rejects a non-object before the lookups below.
            Placement(node, r, where);
            if (auto f = r.find("anchorMin"); f != r.end())
                node.anchorMin = V2(*f, where, "anchorMin");
            if (auto f = r.find("anchorMax"); f != r.end())
                node.anchorMax = V2(*f, where, "anchorMax");
            if (auto f = r.find("pivot"); f != r.end())
                node.pivot = V2(*f, where, "pivot");
            if (auto f = r.find("anchoredPosition"); f != r.end())
            {
                Vec3 p = V3(*f, where, "anchoredPosition");
                node.anchoredPosition = p.XY();
                // This z replaces the one from "position": with position [0, 0, 5] and
                // anchoredPosition [10, 20], z ends as 0.
                node.position.z = p.z;
            }
            if (auto f = r.find("sizeDelta"); f != r.end())
                node.sizeDelta = V2(*f, where, "sizeDelta");
        }
        if (auto it = j.find("components"); it != j.end())
        {
            if (!it->is_array())
                Fail(where, "\"components\" must be an array");
            for (const auto& c : *it)
            {
                if (!c.is_object() || !c.contains("kind") || !c["kind"].is_string())
                    Fail(where, "each component needs a \"kind\" text");
                std::string kind = c["kind"].get<std::string>();
                // Resolved while parsing, so an unknown kind fails before a single object of the
                // copy exists.
                const ComponentRegistry::Entry* entry = ComponentRegistry::Find(kind);
                if (!entry)
                    Fail(where, Format("unknown component kind '{0}'", kind));
                TemplateNode::Comp comp;
                comp.entry = entry;
                if (auto e = c.find("enabled"); e != c.end())
                {
                    if (!e->is_boolean())
                        Fail(where, "\"enabled\" must be true or false");
                    comp.enabled = e->get<bool>();
                }
                comp.props = c;
                node.components.push_back(std::move(comp));
            }
        }
        if (auto it = j.find("children"); it != j.end())
        {
            if (!it->is_array())
                Fail(where, "\"children\" must be an array");
            // Sized once up front, so the reference handed to each recursive call stays valid
            // while its siblings are filled.
            node.children.resize(it->size());
            for (size_t i = 0; i < it->size(); ++i)
                Node(node.children[i], (*it)[i], where);
        }
    }
};

} // namespace

// Creates one node, then its components, then its children, depth first. Exceptions leave the
// partial tree in place; InstantiateNode removes it through built.
GameObject* Templates::Build(const TemplateNode& node, Transform* parent, TemplateContext& ctx,
                             std::vector<GameObject*>& built)
{
    GameObject* go = node.ui ? GameObject::CreateUI(node.name, parent) : GameObject::Create(node.name, parent);
    // Recorded before anything below can throw, so built.front() is the root whenever there is
    // something to undo.
    built.push_back(go);
    // Only the first node sets the root, and it does so before any reader can ask ctx for it.
    if (!ctx.mRoot)
        ctx.mRoot = go;
    go->SetTag(node.tag);
    go->SetLayer(node.layer);
    Transform* t = go->GetTransform();
    if (node.ui)
    {
        // The cast relies on CreateUI giving the object a RectTransform.
        auto* rt = static_cast<RectTransform*>(t);
        rt->SetAnchorMin(node.anchorMin);
        rt->SetAnchorMax(node.anchorMax);
        rt->SetPivot(node.pivot);
        rt->SetAnchoredPosition3D({node.anchoredPosition, node.position.z});
        rt->SetSizeDelta(node.sizeDelta);
    }
    else
    {
        t->SetLocalPosition(node.position);
    }
    t->SetLocalRotation(node.rotation);
    t->SetLocalScale(node.scale);
    go->SetActive(node.active);
    for (const auto& comp : node.components)
    {
        Component* c = comp.entry->create(*go);
        if (!c)
            continue;
        // Set before the reader runs, so a reader that changes the enabled state has the last
        // word.
        c->SetEnabled(comp.enabled);
        if (comp.entry->read)
        {
            try
            {
                comp.entry->read(*c, comp.props, ctx);
            }
            catch (const TemplateError&)
            {
                // TemplateError is itself a std::exception; without this clause the next one would
                // wrap its message in a second prefix.
                throw;
            }
            catch (const std::exception& e)
            {
                // Other standard exceptions, such as a JSON type error from a reader, get the
                // template, node and kind added and reach the caller as TemplateError.
                throw TemplateError(Format("template '{0}': node '{1}': component '{2}': {3}", ctx.TemplatePath(),
                                           go->Path(), comp.entry->kind, e.what()));
            }
        }
    }
    // Children come after this node's components, so a reader cannot find nodes below its own yet;
    // it defers such lookups with AfterBuild.
    for (const auto& child : node.children)
        Build(child, t, ctx, built);
    return go;
}

namespace
{
std::shared_ptr<const TemplateNode> Compile(const nlohmann::json& j, const std::string& source)
{
    auto node = std::make_shared<TemplateNode>();
    Parser{source}.Node(*node, j, "");
    return node;
}

// A resource that exists and parses as an object with a "name" is a node template.
bool LooksLikeTemplate(const nlohmann::json& j) { return j.is_object() && j.contains("name"); }
} // namespace

// Returns null for an unknown kind. The pointer stays usable after later registrations, which
// compiled templates depend on.
const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view kind)
{
    auto it = Registry().find(kind);
    return it == Registry().end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Kinds()
{
    std::vector<std::string> out;
    for (const auto& [k, e] : Registry())
        out.push_back(k);
    return out;
}

// Registering a kind again replaces its factory and reader, and templates compiled earlier use the
// new ones from their next copy on.
void ComponentRegistry::Add(Entry entry)
{
    auto& registry = Registry();
    auto it = registry.find(entry.kind);
    if (it != registry.end())
        it->second = std::move(entry); // in place: compiled templates keep pointing at it
    else
    {
        // The key is a separate copy because entry.kind must keep its text: Build prints it in
        // errors.
        std::string kind = entry.kind;
        registry.emplace(std::move(kind), std::move(entry));
    }
}

GameObject* TemplateContext::FindNode(std::string_view path) const
{
    if (!mRoot)
        return nullptr;
    if (path.empty())
        return mRoot;
    // The search starts below the root, so the path leaves out the root's own name.
    Transform* t = mRoot->GetTransform()->Find(path);
    return t ? t->GetGameObject() : nullptr;
}

GameObject* Templates::InstantiateNode(const TemplateNode& node, Transform* parent, const std::string& source)
{
    // Checked before the batch opens, so this throw has nothing to undo.
    if (parent && parent->GetGameObject()->IsDestroyed())
        throw TemplateError(Format("template '{0}': the parent is destroyed", source));
    World& world = World::Instance();
    TemplateContext ctx;
    ctx.mPath = source;
    std::vector<GameObject*> built;
    world.BeginCreationBatch();
    try
    {
        GameObject* root = Build(node, parent, ctx, built);
        // Runs in queue order, inside the try block: an exception here discards the finished tree
        // just like a failed Build.
        for (auto& fn : ctx.mAfterBuild)
            fn();
        world.EndCreationBatch();
        return root;
    }
    catch (...)
    {
        // No creation callback has run yet, so the partial copy goes silently.
        if (!built.empty())
            DestroyImmediate(built.front());
        world.EndCreationBatch();
        throw;
    }
}

// Returns null when the resource is not a node template. A malformed template throws even with
// throwIfMissing false; that flag covers only a path that resolves to nothing.
static std::shared_ptr<const TemplateNode> LoadCompiled(std::string_view path, bool throwIfMissing)
{
    std::string key(path);
    auto cached = ResourceCache::Instance().Find<const TemplateNode>(key);
    if (cached)
        return cached;
    auto file = Resources::Resolve(path, {".json"});
    if (!file)
    {
        if (throwIfMissing)
            throw TemplateError(Format("template '{0}': no such resource", path));
        return nullptr;
    }
    if (file->extension() != ".json")
        return nullptr;
    // LoadJson is given a path relative to the data root with forward slashes:
    // data/UI/Prefabs/tips.json under the root data becomes UI/Prefabs/tips.json.
    auto json = Resources::LoadJson(file->lexically_relative(Resources::DataRoot()).generic_string());
    if (!json || !LooksLikeTemplate(*json))
        return nullptr;
    // Compiled before the cache is asked to store it, so a template that throws leaves no entry
    // and is parsed again next time.
    auto compiled = Compile(*json, key);
    return ResourceCache::Instance().GetOrLoad<const TemplateNode>(key, [&] { return compiled; });
}

GameObject* Templates::Instantiate(std::string_view path, Transform* parent)
{
    auto compiled = LoadCompiled(path, true);
    if (!compiled)
        return nullptr;
    // The local shared_ptr keeps the compiled tree alive for the whole build, even if the cache
    // lets go of it meanwhile.
    return InstantiateNode(*compiled, parent, std::string(path));
}

GameObject* Templates::InstantiateJson(const nlohmann::json& node, Transform* parent, std::string_view source)
{
    std::string name(source);
    // No LooksLikeTemplate test comes first, so a tree without a "name" throws here, where
    // Instantiate would return null.
    auto compiled = Compile(node, name);
    return InstantiateNode(*compiled, parent, name);
}

// A true answer leaves the compiled tree in the cache for a following Instantiate. Missing and
// malformed templates both give false; exceptions other than TemplateError pass through.
bool Templates::IsTemplate(std::string_view path)
{
    try
    {
        return LoadCompiled(path, false) != nullptr;
    }
    catch (const TemplateError&)
    {
        return false;
    }
}

} // namespace engine
