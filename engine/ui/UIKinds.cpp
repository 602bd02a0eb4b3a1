/*
 * Registers the UI component kinds with the template registry, most with a reader that copies JSON
 * properties onto the component. A reader wraps the JSON, the context and the component in Props,
 * whose getters keep the present value when a key is absent and throw a TemplateError when its
 * type is wrong. Links to other nodes are queued with AfterBuild, because the target node may not
 * exist yet while a reader runs. Sprites come from one shared resolver, which has to be set before
 * templates that name sprites are read.
 */
#include "engine/ui/UIKinds.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Template.h"
#include "engine/core/Text.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine
{

namespace
{
using json = nlohmann::json;

UIKinds::SpriteResolver& Resolver()
{
    // A function-local static is built on first use, so a call from another static initialiser
    // still finds it ready. Returning a reference lets the setter and the lookups share it.
    static UIKinds::SpriteResolver resolver;
    return resolver;
}

[[noreturn]] void Bad(const TemplateContext& ctx, const Component& c, const std::string& key, const std::string& why)
{
    // The message leads from the template to the node, component type and key. As this never
    // returns, code after a failed check can rely on the value having the right type.
    throw TemplateError(Format("{0}: node '{1}': {2}.{3}: {4}", ctx.TemplatePath(), c.GetGameObject()->Path(),
                               c.TypeName(), key, why));
}

// Holds references for the length of one reader call. A deferred callback must capture the context
// and component themselves, not this object.
struct Props
{
    const json& j;
    TemplateContext& ctx;
    Component& c;

    const json* Find(const char* key) const
    {
        // Null means the key is absent. A key with an explicit JSON null is found and then fails
        // the type checks. Calling find on a value that is not an object also gives end, so
        // defaults stay.
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }
    void Float(const char* key, float& out) const
    {
        if (const json* v = Find(key))
        {
            // Whole numbers pass too, so 1 is as good as 1.0.
            if (!v->is_number())
                Bad(ctx, c, key, "expected a number");
            out = v->get<float>();
        }
    }
    void Int(const char* key, int& out) const
    {
        if (const json* v = Find(key))
        {
            // Stricter than Float: 2.0 is parsed as a floating-point number and rejected.
            if (!v->is_number_integer())
                Bad(ctx, c, key, "expected an integer");
            out = v->get<int>();
        }
    }
    void Bool(const char* key, bool& out) const
    {
        if (const json* v = Find(key))
        {
            // The numbers 0 and 1 are not taken as booleans.
            if (!v->is_boolean())
                Bad(ctx, c, key, "expected true or false");
            out = v->get<bool>();
        }
    }
    bool String(const char* key, std::string& out) const
    {
        if (const json* v = Find(key))
        {
            if (!v->is_string())
                Bad(ctx, c, key, "expected a text");
            out = v->get<std::string>();
            // The return value tells an absent key from an empty text, which leave the same
            // content in a fresh string.
            return true;
        }
        return false;
    }
    // "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
    void ColorValue(const char* key, Color& out) const
    {
        const json* v = Find(key);
        if (!v)
            return;
        if (v->is_string())
        {
            std::string s = v->get<std::string>();
            // The lengths count the '#': 7 for three byte pairs, 9 when alpha follows.
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
                Bad(ctx, c, key, "expected #RRGGBB or #RRGGBBAA");
            // Reads the two digits starting at i as one byte: "3F" gives 3 * 16 + 15 = 63. Both
            // letter cases are accepted.
            auto hex = [&](size_t i) {
                int h = 0;
                for (size_t k = i; k < i + 2; ++k)
                {
                    char ch = s[k];
                    int d = ch >= '0' && ch <= '9'   ? ch - '0'
                            : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                            : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                     : -1;
                    if (d < 0)
                        Bad(ctx, c, key, "bad hex digit");
                    h = h * 16 + d;
                }
                return static_cast<uint8_t>(h);
            };
            // The pairs start at 1, 3, 5 and 7, after the '#'. Without a fourth pair alpha is 255,
            // fully opaque.
            out = Color::FromRgba8(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 255);
            return;
        }
        if (v->is_array() && (v->size() == 3 || v->size() == 4))
        {
            // Alpha starts at 1, so an array of three components gives an opaque colour.
            float f[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < v->size(); ++i)
            {
                if (!(*v)[i].is_number())
                    Bad(ctx, c, key, "colour components must be numbers");
                f[i] = (*v)[i].get<float>();
            }
            out = {f[0], f[1], f[2], f[3]};
            return;
        }
        Bad(ctx, c, key, "expected a colour");
    }
    template <typename E> void Enum(const char* key, E& out, std::initializer_list<std::pair<const char*, E>> names) const
    {
        const json* v = Find(key);
        if (!v)
            return;
        if (v->is_number_integer())
        {
            // A number selects the enumerator by its value without consulting the names: 1 as a
            // ScrollRect's movementType is Elastic.
            out = static_cast<E>(v->get<int>());
            return;
        }
        // Names must match exactly, including case. A text that matches none, or a value of
        // another type, falls through to the error below.
        if (v->is_string())
            for (const auto& [name, value] : names)
                if (v->get<std::string>() == name)
                {
                    out = value;
                    return;
                }
        Bad(ctx, c, key, "unknown value");
    }
    // A node of the same template by path from its root, resolved after the build.
    template <typename T> void Ref(const char* key, std::function<void(T*)> set) const
    {
        std::string path;
        if (!String(key, path))
            return;
        // The callback runs after this Props is gone, so it takes pointers to the context and
        // component and its own copies of the strings. Capturing this would leave it with dangling
        // references.
        TemplateContext* context = &ctx;
        Component* comp = &c;
        std::string k = key;
        ctx.AfterBuild([context, comp, path, k, set] {
            // Looking the node up here and not earlier lets a template refer to nodes that are
            // declared further down.
            GameObject* node = context->FindNode(path);
            if (!node)
                Bad(*context, *comp, k, "no node '" + path + "'");
            T* target = nullptr;
            // RectTransform has its own accessor on GameObject, while other types use the
            // component lookup. The choice is made at compile time for each T.
            if constexpr (std::is_same_v<T, RectTransform>)
                target = node->GetRectTransform();
            else
                target = node->GetComponent<T>();
            // A missing component stops the load, so set is never called with null and the
            // callbacks below need no check.
            if (!target)
                Bad(*context, *comp, k, "node '" + path + "' has no such component");
            set(target);
        });
    }
};

void ReadGraphic(Graphic& g, const Props& p)
{
    // Shared by the Image, RawImage and Text readers, so these two keys mean the same for each of
    // them.
    p.ColorValue("color", g.color);
    p.Bool("raycastTarget", g.raycastTarget);
}
} // namespace

// A new resolver affects later lookups; images that already hold a sprite pointer keep it.
void UIKinds::SetSpriteResolver(SpriteResolver resolver) { Resolver() = std::move(resolver); }

const Sprite* UIKinds::ResolveSprite(std::string_view atlas, std::string_view name)
{
    // An empty std::function would throw when called, so lookups without a resolver give null
    // instead.
    return Resolver() ? Resolver()(atlas, name) : nullptr;
}

const Sprite* UIKinds::ResolveSprite(std::string_view reference)
{
    // The last colon divides the reference, so the atlas part may contain colons itself: "a:b:c"
    // gives atlas "a:b" and name "c".
    size_t colon = reference.rfind(':');
    if (colon == std::string_view::npos)
        return nullptr;
    return ResolveSprite(reference.substr(0, colon), reference.substr(colon + 1));
}

void UIKinds::RegisterAll()
{
    ComponentRegistry::Register<Canvas>("Canvas", [](Canvas& c, const json& j, TemplateContext& ctx) {
        Props p{j, ctx, c};
        p.Enum("renderMode", c.renderMode,
               {{"overlay", CanvasRenderMode::ScreenSpaceOverlay},
                {"camera", CanvasRenderMode::ScreenSpaceCamera},
                {"world", CanvasRenderMode::WorldSpace}});
        p.Int("sortingOrder", c.sortingOrder);
        std::string camera;
        if (p.String("camera", camera))
        {
            Canvas* canvas = &c;
            TemplateContext* context = &ctx;
            // The camera's node may be built after the canvas, so the lookup waits. The captured
            // pointers have to stay valid until the callback runs; the name is copied because the
            // local string is gone by then.
            ctx.AfterBuild([canvas, context, camera] {
                GameObject* node = context->FindNode(camera);
                if (!node)
                    Bad(*context, *canvas, "camera", "no node '" + camera + "'");
                Camera* cam = node->GetComponent<Camera>();
                if (!cam)
                    Bad(*context, *canvas, "camera", "node '" + camera + "' has no camera");
                canvas->worldCamera = cam;
            });
        }
    });
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& g, const json& j, TemplateContext& ctx) {
        Props p{j, ctx, g};
        p.Float("alpha", g.alpha);
        p.Bool("interactable", g.interactable);
        p.Bool("blocksRaycasts", g.blocksRaycasts);
        p.Bool("ignoreParentGroups", g.ignoreParentGroups);
    });
    ComponentRegistry::Register<Image>("Image", [](Image& img, const json& j, TemplateContext& ctx) {
        Props p{j, ctx, img};
        ReadGraphic(img, p);
        std::string sprite;
        if (p.String("sprite", sprite))
        {
            img.sprite = ResolveSprite(sprite);
            // A failed lookup is an error just when a resolver is set. Without one the image loads
            // with no sprite, so templates can still be read. With one, a reference lacking a
            // colon ends up here too.
            if (!img.sprite && Resolver())
                Bad(ctx, img, "sprite", "no sprite '" + sprite + "'");
        }
        p.Enum("type", img.type,
               {{"simple", Image::Type::Simple},
                {"sliced", Image::Type::Sliced},
                {"tiled", Image::Type::Tiled},
                {"filled", Image::Type::Filled}});
        p.Bool("preserveAspect", img.preserveAspect);
        p.Bool("fillCenter", img.fillCenter);
        p.Enum("fillMethod", img.fillMethod,
               {{"horizontal", FillMethod::Horizontal},
                {"vertical", FillMethod::Vertical},
                {"radial90", FillMethod::Radial90},
                {"radial180", FillMethod::Radial180},
                {"radial360", FillMethod::Radial360}});
        p.Int("fillOrigin", img.fillOrigin);
        p.Float("fillAmount", img.fillAmount);
        p.Bool("fillClockwise", img.fillClockwise);
        bool native = false;
        p.Bool("nativeSize", native);
        // Called last, when the sprite and the other image fields already hold their template
        // values.
        if (native)
            img.SetNativeSize();
    });
    ComponentRegistry::Register<RawImage>("RawImage", [](RawImage& img, const json& j, TemplateContext& ctx) {
        Props p{j, ctx, img};
        // Takes the colour and the raycast flag alone; no key for a picture is read.
        ReadGraphic(img, p);
    });
    ComponentRegistry::Register<Text>("Text", [](Text& t, const json& j, TemplateContext& ctx) {
        Props p{j, ctx, t};
        // Text turns raycastTarget off in its constructor, so a label ignores the pointer unless
        // the template sets the flag.
        ReadGraphic(t, p);
        std::string text;
        if (p.String("text", text))
            t.SetText(text);
        p.Int("fontSize", t.fontSize);
        p.Bool("bold", t.bold);
        p.Enum("alignment", t.alignment,
               {{"upperLeft", TextAnchor::UpperLeft},
                {"upperCenter", TextAnchor::UpperCenter},
                {"upperRight", TextAnchor::UpperRight},
                {"middleLeft", TextAnchor::MiddleLeft},
                {"middleCenter", TextAnchor::MiddleCenter},
                {"middleRight", TextAnchor::MiddleRight},
                {"lowerLeft", TextAnchor::LowerLeft},
                {"lowerCenter", TextAnchor::LowerCenter},
                {"lowerRight", TextAnchor::LowerRight}});
        p.Float("lineSpacing", t.lineSpacing);
        p.Bool("wrap", t.wrap);
        // These three keys are shorter than the fields they fill. The two sizes are stored even
        // when best fit is off, so code can switch it on later.
        p.Bool("bestFit", t.resizeTextForBestFit);
        p.Int("minSize", t.resizeTextMinSize);
        p.Int("maxSize", t.resizeTextMaxSize);
        p.ColorValue("outlineColor", t.outlineColor);
        p.Float("outlineWidth", t.outlineWidth);
    });
    // Has no properties to read, so it is registered without a reader.
    ComponentRegistry::Register<RectMask2D>("RectMask2D");
    ComponentRegistry::Register<ScrollRect>("ScrollRect", [](ScrollRect& s, const json& j, TemplateContext& ctx) {
        Props p{j, ctx, s};
        // Capturing s by reference binds to the component and not to the reader's parameter, so it
        // still holds after the reader returns. Leaving out "viewport" keeps it null, and the
        // scroll view then uses its own rect.
        p.Ref<RectTransform>("content", [&s](RectTransform* r) { s.content = r; });
        p.Ref<RectTransform>("viewport", [&s](RectTransform* r) { s.viewport = r; });
        p.Bool("horizontal", s.horizontal);
        p.Bool("vertical", s.vertical);
        p.Enum("movementType", s.movementType,
               {{"unrestricted", ScrollRect::MovementType::Unrestricted},
                {"elastic", ScrollRect::MovementType::Elastic},
                {"clamped", ScrollRect::MovementType::Clamped}});
        p.Float("elasticity", s.elasticity);
        p.Bool("inertia", s.inertia);
        p.Float("decelerationRate", s.decelerationRate);
        p.Float("scrollSensitivity", s.scrollSensitivity);
    });
    ComponentRegistry::Register<Button>("Button", [](Button& b, const json& j, TemplateContext& ctx) {
        Props p{j, ctx, b};
        // No click action comes from the template; onClick is left as it is.
        p.Bool("interactable", b.interactable);
    });
    ComponentRegistry::Register<Toggle>("Toggle", [](Toggle& t, const json& j, TemplateContext& ctx) {
        Props p{j, ctx, t};
        p.Bool("interactable", t.interactable);
        bool on = false;
        p.Bool("isOn", on);
        // Loading must not raise onValueChanged, hence the call without notification. A template
        // without "isOn" starts switched off.
        t.SetIsOnWithoutNotify(on);
        Toggle* self = &t;
        p.Ref<Graphic>("graphic", [self, on](Graphic* g) {
            self->graphic = g;
            // The earlier call ran before this graphic was linked, so the state is applied again
            // to show or hide it.
            self->SetIsOnWithoutNotify(on);
        });
    });
    ComponentRegistry::Register<Slider>("Slider", [](Slider& s, const json& j, TemplateContext& ctx) {
        Props p{j, ctx, s};
        p.Bool("interactable", s.interactable);
        p.Float("minValue", s.minValue);
        p.Float("maxValue", s.maxValue);
        p.Bool("wholeNumbers", s.wholeNumbers);
        p.Enum("direction", s.direction,
               {{"leftToRight", Slider::Direction::LeftToRight},
                {"rightToLeft", Slider::Direction::RightToLeft},
                {"bottomToTop", Slider::Direction::BottomToTop},
                {"topToBottom", Slider::Direction::TopToBottom}});
        // minValue has been read by now, so a slider with minValue 5 and no "value" key starts at
        // 5 and not at 0.
        float value = s.minValue;
        p.Float("value", value);
        Slider* self = &s;
        p.Ref<RectTransform>("fillRect", [self](RectTransform* r) { self->fillRect = r; });
        p.Ref<RectTransform>("handleRect", [self](RectTransform* r) { self->handleRect = r; });
        // Queued behind the two references because setting the value moves the anchors of both
        // rects; UpdateVisuals skips a rect that is still null. The full range and direction are
        // known by then as well.
        ctx.AfterBuild([self, value] { self->SetValueWithoutNotify(value); });
    });
    ComponentRegistry::Register<InputField>("InputField", [](InputField& f, const json& j, TemplateContext& ctx) {
        Props p{j, ctx, f};
        p.Bool("interactable", f.interactable);
        p.Enum("contentType", f.contentType,
               {{"standard", InputField::ContentType::Standard},
                {"integer", InputField::ContentType::IntegerNumber},
                {"decimal", InputField::ContentType::DecimalNumber},
                {"alphanumeric", InputField::ContentType::Alphanumeric}});
        p.Int("characterLimit", f.characterLimit);
        InputField* self = &f;
        p.Ref<Text>("textComponent", [self](Text* t) { self->textComponent = t; });
        p.Ref<Graphic>("placeholder", [self](Graphic* g) { self->placeholder = g; });
        std::string text;
        // Deferred like the references above, so the initial text is applied to a field whose text
        // component and placeholder are linked. Without the key nothing is queued.
        if (p.String("text", text))
            ctx.AfterBuild([self, text] { self->SetTextWithoutNotify(text); });
    });
    ComponentRegistry::Register<Dropdown>("Dropdown", [](Dropdown& d, const json& j, TemplateContext& ctx) {
        Props p{j, ctx, d};
        p.Bool("interactable", d.interactable);
        // Props has no getter for lists, so the array and each of its entries are checked here by
        // hand. A single entry that is not a text rejects the whole template.
        if (const json* opts = p.Find("options"))
        {
            if (!opts->is_array())
                Bad(ctx, d, "options", "expected a list of texts");
            for (const json& o : *opts)
            {
                if (!o.is_string())
                    Bad(ctx, d, "options", "expected a list of texts");
                // Entries are appended in template order, so the position in the list is the index
                // that "value" refers to.
                d.options.push_back({o.get<std::string>()});
            }
        }
        p.Float("itemHeight", d.itemHeight);
        p.Int("itemFontSize", d.itemFontSize);
        Dropdown* self = &d;
        p.Ref<Text>("captionText", [self](Text* t) {
            self->captionText = t;
            // The caption is linked after the options were read, so it is refreshed here to show
            // the current choice.
            self->RefreshShownValue();
        });
        int value = 0;
        p.Int("value", value);
        // Applied after the build without raising a change, with the options already filled in. A
        // missing "value" selects index 0.
        ctx.AfterBuild([self, value] { self->SetValueWithoutNotify(value); });
    });
}

} // namespace engine
