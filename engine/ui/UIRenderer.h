#pragma once

// UIRenderer: draws every canvas after the world, root canvases in draw
// order and each canvas's graphics in tree order, with canvas-group alpha
// and rect-mask clipping applied.

#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine
{

class Graphic;
class TextRenderer;
class ScaledCopyCache;

class UIRenderer
{
public:
    // Active, enabled graphics of every root canvas, back to front.
    static std::vector<Graphic*> GraphicsInDrawOrder();
    // Draws them on the renderer's current target (logical pixels). With a
    // copy cache, scaled sprites on the software renderer blit from
    // pre-scaled copies.
    // With the frame surface (headless), textured triangles are drawn into it directly.
    static void Draw(SDL_Renderer* renderer, ScaledCopyCache* copies = nullptr, SDL_Surface* frame = nullptr);

    // The text renderer labels draw with (set by the app once the device is
    // open; without one, text draws nothing).
    static void SetTextRenderer(TextRenderer* renderer) { TextRendererSlot() = renderer; }
    static TextRenderer* GetTextRenderer() { return TextRendererSlot(); }

private:
    static TextRenderer*& TextRendererSlot();
};

} // namespace engine
