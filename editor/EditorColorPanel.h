#pragma once

// EditorColorPanel: choosing the colour the tools paint with, and turning a
// picture into a map. The colour comes from one of three places: the row of
// 21 palette swatches, the three typed channels "CPRInput", "CPGInput" and
// "CPBInput" (0 to 255, taken by "ColorLoadBtn"), or the picker layer
// "ColorLayer" (opened by "ColorPick", closed by "ColorSureBtn" or
// "ColorCancelBtn"). Each stores the colour in the scene's SelectedColor,
// tints "ColorPick" with it and writes its channels into "BlockInfoLabel".

#include <array>
#include <string>

#include "engine/core/Math.h"

namespace engine
{
class GameObject;
}
class EditorScene;
struct PictureCells;

class EditorColorPanel
{
public:
    // Turns a 0 to 255 palette channel into a colour component; deliberately
    // not 1/255, so 255 gives 0.9999825.
    static constexpr float RGBRatio = 0.0039215f;
    static constexpr int kColorCount = 21;
    static constexpr const char* kSwatchTemplate = "UI/Prefabs/EditorScene/ColorPickImg";
    static constexpr const char* kColorLayerTemplate = "UI/Prefabs/EditorScene/ColorLayer";
    // Where the picker layer waits while it is closed (it stays active).
    static constexpr float kParkedPosition = 9999.0f;
    static constexpr float kSwatchPitch = 60.0f;

    // The swatch colours, in the order of the row.
    static const std::array<engine::Color, kColorCount>& EditorColors();

    explicit EditorColorPanel(EditorScene& scene) : mScene(scene) {}

    // Parks the picker layer out of sight and wires "ColorPick",
    // "ColorLoadBtn", "ColorSureBtn" and "ColorCancelBtn".
    void WireColorLayer();
    // Builds the swatch row under "ColorsLayer": swatch j at (60 j, 0) in
    // palette colour j, each selecting its own colour when clicked.
    void CreateSwatchRow();

    void OnColorPickBtnClicked();
    // Takes the three typed channels; a text that is not a number changes
    // nothing. Values outside 0..255 are kept as typed.
    void OnColorLoadBtnClicked();
    // A click on a swatch of the row: its image colour, and its channels
    // (whole numbers) written into the three inputs.
    void OnColorsItemBtnClicked(engine::GameObject& swatch);
    // Closes the picker layer and takes its picked colour.
    void OnColorLayerOKBtnClicked();
    // Closes the picker layer only.
    void OnColorLayerNoBtnClicked();

    // Stores the colour, tints "ColorPick" and writes "BlockInfoLabel".
    void SelectColor(const engine::Color& color);
    // The label text of a colour: "R:{0}\nG:{1}\nB:{2}", channel x 255.
    static std::string ColorLabel(const engine::Color& color);

    // Turns a decoded picture into a new map: "GridCountInput" gets the
    // picture's width W, the scene's map is remade as an empty W x W map, and
    // every fully opaque pixel becomes a normal cube of its colour in the cell
    // of the same coordinates (the bottom-left pixel in cell (0, 0)); rows
    // above W of a picture taller than wide are left out. False (reason in
    // error) when the editor cannot make the map.
    bool ApplyPicture(const PictureCells& picture, std::string* error);

private:
    void ParkColorLayer();

    EditorScene& mScene;
};
