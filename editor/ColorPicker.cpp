/*
 * Runs a colour picker: a hue strip, a square shaded from one hue, a knob on the square, and a
 * manager that joins them. The slider's value picks a strip colour, the square is repainted from
 * it, and the knob announces its position; the manager then reads the pixel there into PickedColor
 * and shows it. Strip and square each keep their picture in a PickerPixels, which answers reads
 * from memory and uploads to a texture once the display is open. The last part registers the
 * components for templates and resolves their node references after the build.
 */
#include "editor/ColorPicker.h"

#include <cmath>
#include <random>
#include <string>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Template.h"
#include "engine/core/Text.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Display.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/GameRandom.h"

using namespace engine;

// ---------------------------------------------------------------------------
// PickerPixels

void PickerPixels::Resize(int width, int height)
{
    // Negative sizes become 0, which GetPixel and Apply test for. The picture starts black and the
    // old pixels are lost.
    mWidth = width > 0 ? width : 0;
    mHeight = height > 0 ? height : 0;
    mRgb.assign(static_cast<size_t>(mWidth) * mHeight * 3, 0);
    mPending = true;
}

// Copies as many pixels as both sides have: a short list leaves the rest as it was, a long one is
// cut. Alpha is dropped and each channel brought to 8 bits, so a colour read back can differ
// slightly from the one loaded.
void PickerPixels::Load(const std::vector<Color>& pixels)
{
    const size_t count = static_cast<size_t>(mWidth) * mHeight;
    for (size_t i = 0; i < count && i < pixels.size(); ++i)
    {
        mRgb[i * 3 + 0] = Color::To8(pixels[i].r);
        mRgb[i * 3 + 1] = Color::To8(pixels[i].g);
        mRgb[i * 3 + 2] = Color::To8(pixels[i].b);
    }
    mPending = true;
}

Color PickerPixels::GetPixel(int x, int y) const
{
    if (mWidth == 0 || mHeight == 0)
        return Color::Black();
    x = std::clamp(x, 0, mWidth - 1);
    y = std::clamp(y, 0, mHeight - 1);
    const size_t i = (static_cast<size_t>(y) * mWidth + x) * 3;
    return Color::FromRgba8(mRgb[i], mRgb[i + 1], mRgb[i + 2]);
}

void PickerPixels::Apply(RawImage* target)
{
    // Set before the early returns, so an upload that fails or cannot happen yet stays pending and
    // LateUpdate tries again.
    mPending = true;
    if (mWidth == 0 || mHeight == 0 || !Display::Instance().IsOpen())
        return;
    if (!mTexture || mTexture->Width() != mWidth || mTexture->Height() != mHeight)
    {
        mTexture = CreateStreamingTexture(Display::Instance().Device(), mWidth, mHeight);
        if (!mTexture)
            return;
    }
    // Texture rows run from the top; the picture's row 0 is the bottom one.
    std::vector<uint8_t> rgba(static_cast<size_t>(mWidth) * mHeight * 4);
    for (int y = 0; y < mHeight; ++y)
    {
        const uint8_t* src = &mRgb[static_cast<size_t>(y) * mWidth * 3];
        uint8_t* dst = &rgba[static_cast<size_t>(mHeight - 1 - y) * mWidth * 4];
        for (int x = 0; x < mWidth; ++x)
        {
            dst[x * 4 + 0] = src[x * 3 + 0];
            dst[x * 4 + 1] = src[x * 3 + 1];
            dst[x * 4 + 2] = src[x * 3 + 2];
            dst[x * 4 + 3] = 255;
        }
    }
    if (!mTexture->Update(rgba.data(), mWidth * 4))
        return;
    mPending = false;
    if (target)
        target->texture = mTexture;
}

// ---------------------------------------------------------------------------
// ColorRGB

void ColorRGB::Awake()
{
    mPixels.Resize(TexPixelWdith, TexPixelHeight);
    mPixels.Load(CalcArrayColor());
    mPixels.Apply(ri.Get());
}

// Catches up when the display was not open at Awake; after a successful upload this is one test
// per frame.
void ColorRGB::LateUpdate()
{
    if (mPixels.UploadPending())
        mPixels.Apply(ri.Get());
}

// Paints three bands of rows, red to green, green to blue and blue back to red, with all columns
// alike. With a height of 360, green is at row 119, blue at 238 and red again at 359; the last
// band also takes the rows left over by the division by 3, hence its own step.
std::vector<Color> ColorRGB::CalcArrayColor() const
{
    const int w = TexPixelWdith;
    const int h = TexPixelHeight;
    std::vector<Color> a(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), Color::Black());
    // Below 4 rows seg would be 0 and the steps would divide by zero, so the strip stays black.
    if (w <= 0 || h < 4)
        return a;
    auto at = [&](int x, int y) -> Color& { return a[static_cast<size_t>(y) * w + x]; };
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    const int seg = (h - 1) / 3;
    const float segF = static_cast<float>(seg);
    const Color step1 = (green - red) * (1.0f / segF);
    const Color step2 = (blue - green) * (1.0f / segF);
    const Color step3 = (red - blue) * (1.0f / static_cast<float>(h - 2 * seg - 1));
    for (int x = 0; x < w; ++x)
    {
        at(x, 0) = red;
        at(x, seg) = green;
        at(x, 2 * seg) = blue;
        at(x, h - 1) = red;
        for (int k = 0; k < seg; ++k)
        {
            at(x, k) = red + step1 * static_cast<float>(k);
            at(x, seg + k) = green + step2 * static_cast<float>(k);
        }
        for (int k = 0; 2 * seg + k < h - 1; ++k)
            at(x, 2 * seg + k) = blue + step3 * static_cast<float>(k);
    }
    return a;
}

Color ColorRGB::GetColorBySliderValue(float value) const
{
    // A value outside 0..1 (or NaN) would address a row off the strip.
    float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    // The slider runs against the rows: 1 gives row 0 and 0 the last row, both red, and 0.5 on a
    // height of 360 gives row 179. Column 0 stands for all, as they are alike.
    int row = static_cast<int>(std::trunc((1.0f - v) * static_cast<float>(TexPixelHeight - 1)));
    return mPixels.GetPixel(0, row);
}

// ---------------------------------------------------------------------------
// ColorCircle

void ColorCircle::Awake()
{
    mRect = GetGameObject()->GetRectTransform();
}

// Moves the knob under the pointer, then clamps its anchored position to 0..width-1 and
// 0..height-1 and announces it. With a width of 256, x = 300 becomes 255. Without a canvas, or
// when the pointer cannot be converted, the knob is not moved to it, yet its position is still
// announced.
void ColorCircle::OnDrag(PointerEventData& e)
{
    if (!mRect)
        return;
    if (Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>(true))
    {
        Vec2 local;
        if (canvas->ScreenToLocalPoint(*mRect, e.position, local))
            mRect->SetPosition(mRect->TransformPoint(Vec3(local.x, local.y, 0)));
    }
    Vec2 p = mRect->AnchoredPosition();
    if (p.x <= 0)
        p.x = 0;
    if (p.y <= 0)
        p.y = 0;
    if (p.x >= static_cast<float>(width - 1))
        p.x = static_cast<float>(width - 1);
    if (p.y >= static_cast<float>(height - 1))
        p.y = static_cast<float>(height - 1);
    mRect->SetAnchoredPosition(p);
    getPos.Invoke(p);
}

// Announces the position again without moving the knob, so that listeners read the colour afresh
// after the square was repainted.
void ColorCircle::setShowColor()
{
    if (mRect)
        getPos.Invoke(mRect->AnchoredPosition());
}

// ---------------------------------------------------------------------------
// ColorPanel

void ColorPanel::Awake()
{
    mPixels.Resize(TexPixelLength, TexPixelLength);
    SetColorPanel(Color{1, 0, 0, 1});
}

void ColorPanel::Update()
{
    if (!SpaceWentDown())
        return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float r = unit(GameRandom::Engine());
    const float g = unit(GameRandom::Engine());
    const float b = unit(GameRandom::Engine());
    SetColorPanel(Color{r, g, b, 1});
}

void ColorPanel::LateUpdate()
{
    if (mPixels.UploadPending())
        mPixels.Apply(ri.Get());
}

// True once per press: the key is compared with its state at the last call, so a second call in
// the same frame would return false. When spaceKeyDown is set, it replaces the keyboard
// altogether.
bool ColorPanel::SpaceWentDown()
{
    if (spaceKeyDown)
        return spaceKeyDown();
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    const bool down = keys && SDL_SCANCODE_SPACE < count && keys[SDL_SCANCODE_SPACE];
    const bool wentDown = down && !mSpaceWasDown;
    mSpaceWasDown = down;
    return wentDown;
}

// Blends white to endColor along x, and black up to that blend along y. With a side of 256 and
// red, pixel (0, 255) is white, (255, 255) red and the whole of row 0 black. A side below 2 is
// returned unpainted, since the steps would divide by zero or less.
std::vector<Color> ColorPanel::CalcArrayColor(const Color& endColor) const
{
    const int l = TexPixelLength;
    std::vector<Color> a(static_cast<size_t>(std::max(l, 0)) * std::max(l, 0));
    if (l < 2)
        return a;
    const Color white = Color::White(), black = Color::Black();
    const float last = static_cast<float>(l - 1);
    const Color step = (endColor - white) * (1.0f / last);
    for (int x = 0; x < l; ++x)
    {
        const Color top = white + step * static_cast<float>(x);
        const Color step2 = (top - black) * (1.0f / last);
        for (int y = 0; y < l; ++y)
            a[static_cast<size_t>(y) * l + x] = black + step2 * static_cast<float>(y);
    }
    return a;
}

void ColorPanel::SetColorPanel(const Color& endColor)
{
    mPixels.Load(CalcArrayColor(endColor));
    mPixels.Apply(ri.Get());
}

Color ColorPanel::GetColorByPosition(Vec2 pos) const
{
    // A drag that leaves the square puts the knob outside it: read the
    // nearest edge pixel rather than outside the picture.
    auto cell = [](float v, int size)
    {
        // Written as a negated test so that NaN also lands on 0. With a size of 256, -3 gives 0,
        // 12.9 gives 12 and 300 gives 255.
        if (!(v > 0.0f))
            return 0;
        if (v >= static_cast<float>(size - 1))
            return size - 1;
        return static_cast<int>(std::trunc(v));
    };
    return mPixels.GetPixel(cell(pos.x, mPixels.Width()), cell(pos.y, mPixels.Height()));
}

// Serves clicks and drags on the square itself. The pointer is converted through the square's own
// rect and the knob put at that point, without the clamp that ColorCircle::OnDrag applies; the
// knob then announces its place, which leads to CC_getPos.
void ColorPanel::MoveKnobTo(const PointerEventData& e)
{
    RectTransform* own = GetGameObject()->GetRectTransform();
    RectTransform* knob = circleRect.Get();
    Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>(true);
    if (!own || !knob || !canvas)
        return;
    Vec2 local;
    if (canvas->ScreenToLocalPoint(*own, e.position, local))
        knob->SetPosition(own->TransformPoint(Vec3(local.x, local.y, 0)));
    if (ColorCircle* circle = knob->GetGameObject()->GetComponent<ColorCircle>())
        circle->setShowColor();
}

void ColorPanel::OnPointerClick(PointerEventData& e)
{
    MoveKnobTo(e);
}
void ColorPanel::OnDrag(PointerEventData& e)
{
    MoveKnobTo(e);
}

// ---------------------------------------------------------------------------
// ColorManager

void ColorManager::Awake()
{
    mCRGB = GetComponentInChildren<ColorRGB>(true);
    mCP = GetComponentInChildren<ColorPanel>(true);
    mCC = GetComponentInChildren<ColorCircle>(true);
    if (Slider* slider = sliderCRGB.Get())
        slider->onValueChanged.Subscribe(this, [this](float v) { OnCRGBValueChanged(v); });
    if (ColorCircle* cc = mCC.Get())
        cc->getPos.Subscribe(this, [this](Vec2 p) { CC_getPos(p); });
}

void ColorManager::OnDisable()
{
    // Once off, the knob no longer picks; nothing subscribes it again.
    if (ColorCircle* cc = mCC.Get())
        cc->getPos.Unsubscribe(this);
}

// The callbacks hold a bare this, so neither may outlive the manager. The slider stays subscribed
// until here, whereas OnDisable already lets go of the knob.
void ColorManager::OnDestroy()
{
    if (Slider* slider = sliderCRGB.Get())
        slider->onValueChanged.Unsubscribe(this);
    if (ColorCircle* cc = mCC.Get())
        cc->getPos.Unsubscribe(this);
}

void ColorManager::OnCRGBValueChanged(float value)
{
    ColorRGB* strip = mCRGB.Get();
    ColorPanel* square = mCP.Get();
    if (!strip || !square)
        return;
    // The repaint must come before the knob's announcement: CC_getPos reads the square's pixels,
    // and the other way round it would pick from the old hue.
    square->SetColorPanel(strip->GetColorBySliderValue(value));
    if (ColorCircle* cc = mCC.Get())
        cc->setShowColor();
}

void ColorManager::CC_getPos(Vec2 pos)
{
    // Without a square, PickedColor keeps its last value, and that is what gets shown.
    if (ColorPanel* square = mCP.Get())
        PickedColor = square->GetColorByPosition(pos);
    if (Image* show = colorShow.Get())
        show->SetColor(PickedColor);
}

// ---------------------------------------------------------------------------
// Template kinds

namespace
{
using json = nlohmann::json;

[[noreturn]] void Bad(const TemplateContext& ctx, const Component& c, const std::string& key,
                      const std::string& why)
{
    throw TemplateError(Format("{0}: node '{1}': {2}.{3}: {4}", ctx.TemplatePath(), c.GetGameObject()->Path(),
                               c.TypeName(), key, why));
}

// A missing key leaves the value the component already has. Only a JSON integer passes, so 12.0 is
// refused just like a string.
void ReadInt(const json& j, const char* key, int& out, const TemplateContext& ctx, const Component& c)
{
    auto it = j.find(key);
    if (it == j.end())
        return;
    if (!it->is_number_integer())
        Bad(ctx, c, key, "expected an integer");
    out = it->get<int>();
}

// A component of another node of the template, by path from its root.
template <typename T>
void ReadRef(const json& j, const char* key, Handle<T>& out, TemplateContext& ctx, Component& c)
{
    auto it = j.find(key);
    if (it == j.end())
        return;
    if (!it->is_string())
        Bad(ctx, c, key, "expected a node path");
    std::string path = it->get<std::string>();
    TemplateContext* context = &ctx;
    Component* self = &c;
    Handle<T>* target = &out;
    std::string k = key;
    // The named node may not exist yet while this component is being read, so the search waits
    // until the template is built. path and k are copied for that later call; the context,
    // component and handle go in as pointers and must still be alive then.
    ctx.AfterBuild(
        [context, self, target, path, k]
        {
            GameObject* node = context->FindNode(path);
            if (!node)
                Bad(*context, *self, k, "no node '" + path + "'");
            T* found = nullptr;
            if constexpr (std::is_same_v<T, RectTransform>)
                found = node->GetRectTransform();
            else
                found = node->GetComponent<T>();
            if (!found)
                Bad(*context, *self, k, "node '" + path + "' has no such component");
            *target = found;
        });
}
} // namespace

void RegisterColorPickerKinds()
{
    ComponentRegistry::Register<ColorRGB>("ColorRGB", [](ColorRGB& c, const json& j, TemplateContext& ctx)
                                          { ReadRef(j, "ri", c.ri, ctx, c); });
    ComponentRegistry::Register<ColorPanel>("ColorPanel",
                                            [](ColorPanel& c, const json& j, TemplateContext& ctx)
                                            {
                                                ReadRef(j, "ri", c.ri, ctx, c);
                                                ReadRef(j, "circleRect", c.circleRect, ctx, c);
                                            });
    ComponentRegistry::Register<ColorCircle>("ColorCircle",
                                             [](ColorCircle& c, const json& j, TemplateContext& ctx)
                                             {
                                                 // These bound the knob's drag and are set apart from
                                                 // the square's TexPixelLength: a larger value lets
                                                 // the knob pass the last pixel, where the edge
                                                 // colour is read, and a smaller one keeps a drag of
                                                 // the knob from reaching some colours.
                                                 ReadInt(j, "width", c.width, ctx, c);
                                                 ReadInt(j, "height", c.height, ctx, c);
                                             });
    ComponentRegistry::Register<ColorManager>("ColorManager",
                                              [](ColorManager& c, const json& j, TemplateContext& ctx)
                                              {
                                                  ReadRef(j, "sliderCRGB", c.sliderCRGB, ctx, c);
                                                  ReadRef(j, "colorShow", c.colorShow, ctx, c);
                                              });
}
