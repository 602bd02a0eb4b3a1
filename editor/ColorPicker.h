#pragma once

// The colour picker of the level editor's colour layer: a vertical hue strip
// with its slider (ColorRGB), a square that shades the strip's colour from
// white and towards black (ColorPanel), a knob on the square (ColorCircle),
// and the controller on the layer node (ColorManager) that turns the knob's
// position into PickedColor and shows it in a preview image.
//
// The strip and the square are computed pictures. Their 8-bit pixels are
// kept in memory (PickerPixels) and are what every colour is read from, so
// picking works the same with or without a display; the texture shown by
// the raw image is a copy, uploaded whenever a display is open.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/PointerEventData.h"

namespace engine
{
class Image;
class RawImage;
class RectTransform;
class Slider;
} // namespace engine

// An RGB picture of 8 bits per channel, pixel (x, y) counted from the left
// and from the bottom row, with its on-screen copy.
class PickerPixels
{
public:
    void Resize(int width, int height);
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // Takes a flat array in rows, bottom row first (index y * width + x);
    // channels are clamped to [0, 1] and rounded to 8 bits.
    void Load(const std::vector<engine::Color>& pixels);
    // The pixel at (x, y), the coordinates clamped into the picture; opaque.
    engine::Color GetPixel(int x, int y) const;
    // Copies the pixels to the texture and shows it on target. Without an
    // open display nothing is uploaded and the copy stays pending.
    void Apply(engine::RawImage* target);
    bool UploadPending() const { return mPending; }
    const engine::TexturePtr& Texture() const { return mTexture; }

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint8_t> mRgb;
    engine::TexturePtr mTexture;
    bool mPending = false;
};

class ColorRGB : public engine::Component
{
public:
    engine::Handle<engine::RawImage> ri;
    int TexPixelWdith = 16;
    int TexPixelHeight = 256;

    void Awake() override;
    void LateUpdate() override;

    // The strip's colour for a slider value: 1 is the bottom row, 0 the top
    // row; values outside 0..1 read the nearest end row.
    engine::Color GetColorBySliderValue(float value) const;
    const PickerPixels& Pixels() const { return mPixels; }

private:
    std::vector<engine::Color> CalcArrayColor() const;
    PickerPixels mPixels;
};

class ColorCircle : public engine::Component, public engine::IDragHandler
{
public:
    // The knob's anchored position, reported in square pixels.
    engine::Event<engine::Vec2> getPos;
    int width = 256;
    int height = 256;

    void Awake() override;
    void OnDrag(engine::PointerEventData& e) override;
    // Reports the knob's current anchored position through getPos.
    void setShowColor();

private:
    engine::RectTransform* mRect = nullptr;
};

class ColorPanel : public engine::Component, public engine::IPointerClickHandler, public engine::IDragHandler
{
public:
    engine::Handle<engine::RawImage> ri;
    int TexPixelLength = 256;
    engine::Handle<engine::RectTransform> circleRect;
    // Whether the space key went down this frame. Unset, the keyboard is asked.
    std::function<bool()> spaceKeyDown;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;

    // Rebuilds the square for a new base colour (its top-right pixel).
    void SetColorPanel(const engine::Color& endColor);
    // The square's pixel at (trunc x, trunc y); positions off the square read
    // its nearest edge pixel.
    engine::Color GetColorByPosition(engine::Vec2 pos) const;
    const PickerPixels& Pixels() const { return mPixels; }

private:
    std::vector<engine::Color> CalcArrayColor(const engine::Color& endColor) const;
    void MoveKnobTo(const engine::PointerEventData& e);
    bool SpaceWentDown();

    PickerPixels mPixels;
    bool mSpaceWasDown = false;
};

class ColorManager : public engine::Component, public engine::IDragHandler
{
public:
    engine::Handle<engine::Slider> sliderCRGB;
    engine::Handle<engine::Image> colorShow;
    engine::Color PickedColor = engine::Color::Black();

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Drags on the layer that no control takes end here and do nothing.
    void OnDrag(engine::PointerEventData&) override {}

    ColorRGB* CRGB() const { return mCRGB.Get(); }
    ColorPanel* CP() const { return mCP.Get(); }
    ColorCircle* CC() const { return mCC.Get(); }

private:
    void OnCRGBValueChanged(float value);
    void CC_getPos(engine::Vec2 pos);

    engine::Handle<ColorRGB> mCRGB;
    engine::Handle<ColorPanel> mCP;
    engine::Handle<ColorCircle> mCC;
};

// Registers ColorManager, ColorRGB, ColorPanel and ColorCircle with the
// template registry (safe to call more than once). Their template
// properties: ColorRGB "ri"; ColorPanel "ri", "circleRect"; ColorCircle
// "width", "height"; ColorManager "sliderCRGB", "colorShow" (node paths).
void RegisterColorPickerKinds();
