/*
 * Sends the editor's colour choices through one function, SelectColor, so that the scene's colour,
 * the tint of the pick button and the label change together. The wiring functions attach the click
 * handlers first; each handler then gets a colour from a swatch image, the typed channels or the
 * picker's ColorManager and passes it on. No colour is kept here, since the scene owns the
 * selected one. Turning a picture into a map is a separate path: it has the scene remake the map
 * and then fills cells with the picture's own colours, leaving the selection alone.
 */
#include "editor/EditorColorPanel.h"

#include <cmath>

#include "editor/ColorPicker.h"
#include "editor/EditorScene.h"
#include "editor/ImageImport.h"
#include "editor/NumberInput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Template.h"
#include "engine/core/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/CustomButton.h"
#include "framework/VornUtils.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaMap.h"

using namespace engine;

const std::array<Color, EditorColorPanel::kColorCount>& EditorColorPanel::EditorColors()
{
    // Built by the lambda on the first call and kept for the rest of the program, so the returned
    // reference stays valid and later calls cost nothing.
    static const std::array<Color, kColorCount> colors = []
    {
        constexpr int rgb[kColorCount][3] = {
            {191, 102, 192}, {118, 73, 157},  {255, 160, 174}, {241, 93, 110},  {101, 187, 231},
            {78, 110, 229},  {87, 217, 166},  {13, 167, 122},  {126, 214, 110}, {92, 177, 76},
            {60, 135, 51},   {240, 228, 106}, {236, 209, 57},  {239, 149, 68},  {183, 73, 37},
            {230, 75, 75},   {176, 48, 48},   {153, 153, 153}, {86, 86, 86},    {226, 83, 147},
            {58, 134, 188}};
        std::array<Color, kColorCount> out{};
        // Swatch 0 has red 191, which becomes 191 * 0.0039215 = 0.7490065, a little under 191 /
        // 255.
        for (int j = 0; j < kColorCount; ++j)
            out[j] = Color{rgb[j][0] * RGBRatio, rgb[j][1] * RGBRatio, rgb[j][2] * RGBRatio, 1.0f};
        return out;
    }();
    return colors;
}

void EditorColorPanel::ParkColorLayer()
{
    if (GameObject* layer = mScene.Node("ColorLayer"))
        if (RectTransform* rt = layer->GetRectTransform())
            rt->SetAnchoredPosition(Vec2(1, 1) * kParkedPosition);
}

void EditorColorPanel::WireColorLayer()
{
    ParkColorLayer();
    struct Row
    {
        const char* node;
        void (EditorColorPanel::*handler)();
    };
    for (const Row& row : {Row{"ColorPick", &EditorColorPanel::OnColorPickBtnClicked},
                           Row{"ColorLoadBtn", &EditorColorPanel::OnColorLoadBtnClicked},
                           Row{"ColorSureBtn", &EditorColorPanel::OnColorLayerOKBtnClicked},
                           Row{"ColorCancelBtn", &EditorColorPanel::OnColorLayerNoBtnClicked}})
    {
        CustomButton* button = mScene.Find<CustomButton>(row.node);
        if (!button)
        {
            // A missing button costs only its own function; the loop goes on to wire the others.
            Log::Warning("editor: no button '{0}' to wire", row.node);
            continue;
        }
        // Copied out because row refers to a temporary list that is gone once the loop ends, while
        // the subscribed lambda runs much later.
        auto handler = row.handler;
        button->onClick.Subscribe(this, [this, handler] { (this->*handler)(); });
    }
}

void EditorColorPanel::CreateSwatchRow()
{
    GameObject* row = mScene.Node("ColorsLayer");
    if (!row)
    {
        Log::Warning("editor: no 'ColorsLayer' for the swatches");
        return;
    }
    const auto& colors = EditorColors();
    for (int j = 0; j < kColorCount; ++j)
    {
        GameObject* swatch = nullptr;
        try
        {
            swatch = VornUtils::Instantiate(kSwatchTemplate, row->GetTransform());
        }
        catch (const TemplateError& e)
        {
            // One failure ends the row, as every swatch comes from the same template; swatches
            // already made stay and keep working.
            Log::Error("editor: the swatch cannot be made: {0}", e.what());
            return;
        }
        if (!swatch)
            return;
        if (RectTransform* rt = swatch->GetRectTransform())
            rt->SetAnchoredPosition({kSwatchPitch * static_cast<float>(j), 0});
        if (Image* image = swatch->GetComponent<Image>())
            image->SetColor(colors[j]);
        // The swatch is bound here rather than read from whatever is under
        // the pointer, so a child graphic of the swatch cannot stand in for it.
        if (CustomButton* button = swatch->GetComponent<CustomButton>())
        {
            // The click handler holds a handle and looks the swatch up again at each click, so it
            // does nothing if the swatch no longer exists.
            Handle<GameObject> self = swatch;
            button->onClickedEvent = [this, self](PointerEventData&)
            {
                if (GameObject* s = self.Get())
                    OnColorsItemBtnClicked(*s);
            };
        }
    }
}

std::string EditorColorPanel::ColorLabel(const Color& color)
{
    // The channels are not rounded here, unlike in the inputs: a palette channel of 255 comes out
    // as about 254.9955.
    return Format("R:{0}\nG:{1}\nB:{2}", color.r * 255.0f, color.g * 255.0f, color.b * 255.0f);
}

void EditorColorPanel::SelectColor(const Color& color)
{
    mScene.SelectedColor = color;
    if (Image* pick = mScene.Find<Image>("ColorPick"))
        pick->SetColor(color);
    if (engine::Text* label = mScene.Find<engine::Text>("BlockInfoLabel"))
        label->SetText(ColorLabel(color));
}

void EditorColorPanel::OnColorPickBtnClicked()
{
    if (GameObject* layer = mScene.Node("ColorLayer"))
        if (RectTransform* rt = layer->GetRectTransform())
            rt->SetAnchoredPosition({0, 0});
}

// All three inputs are read before anything is stored, so one missing field or unreadable text
// leaves the old colour whole rather than half changed.
void EditorColorPanel::OnColorLoadBtnClicked()
{
    float channel[3] = {0, 0, 0};
    const char* inputs[3] = {"CPRInput", "CPGInput", "CPBInput"};
    for (int i = 0; i < 3; ++i)
    {
        InputField* field = mScene.Find<InputField>(inputs[i]);
        if (!field)
            return;
        std::optional<float> v = ParseDecimalInput(field->GetText());
        if (!v)
            return;
        channel[i] = *v;
    }
    SelectColor(Color{channel[0] / 255.0f, channel[1] / 255.0f, channel[2] / 255.0f, 1.0f});
}

void EditorColorPanel::OnColorsItemBtnClicked(GameObject& swatch)
{
    Image* image = swatch.GetComponent<Image>();
    if (!image)
        return;
    const Color color = image->GetColor();
    SelectColor(color);
    const float channels[3] = {color.r, color.g, color.b};
    const char* inputs[3] = {"CPRInput", "CPGInput", "CPBInput"};
    // Rounding, not truncation, brings back the palette number: 0.7490065 * 255 is about 190.997,
    // which gives 191. Loading these inputs again divides by 255, so the result differs very
    // slightly from the swatch's own colour.
    for (int i = 0; i < 3; ++i)
        if (InputField* field = mScene.Find<InputField>(inputs[i]))
            field->SetText(FormatInt(std::llround(channels[i] * 255.0f)));
}

void EditorColorPanel::OnColorLayerOKBtnClicked()
{
    // Parked before the manager is looked up, so the layer closes even when there is no colour to
    // take.
    ParkColorLayer();
    ColorManager* manager = mScene.Find<ColorManager>("ColorLayer");
    if (!manager)
    {
        Log::Warning("editor: the colour layer has no ColorManager");
        return;
    }
    SelectColor(manager->PickedColor);
}

void EditorColorPanel::OnColorLayerNoBtnClicked()
{
    ParkColorLayer();
}

bool EditorColorPanel::ApplyPicture(const PictureCells& picture, std::string* error)
{
    InputField* count = mScene.Find<InputField>("GridCountInput");
    if (!count)
    {
        if (error)
            *error = "the editor has no 'GridCountInput'";
        return false;
    }
    const int w = picture.width;
    // The count must be written before the refresh. The map that results is then measured, and if
    // it is absent or not w by w the import stops before any cell is filled.
    count->SetText(FormatInt(w));
    mScene.RefreshMap();
    BrekkaMap* fresh = mScene.Map();
    if (!fresh || fresh->width() != w || fresh->height() != w)
    {
        if (error)
            *error = Format("the editor did not make a {0} x {0} map", w);
        return false;
    }

    // The map is square, as wide as the picture; a taller picture's rows
    // above it have no cell, a wider one leaves the rows above it empty.
    const int rows = std::min(picture.height, w);
    // A picture 10 wide and 6 high fills rows 0 to 5 of a 10 x 10 map; one 6 wide and 10 high
    // gives a 6 x 6 map without its rows 6 to 9.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < rows; ++y)
        {
            if (!picture.IsOpaque(x, y))
                continue;
            // Fetched again for each cell instead of reusing the pointer from the size check, so a
            // map that goes away during the fill ends in an error. Cells placed before that are
            // not undone.
            BrekkaMap* map = mScene.Map();
            if (!map)
            {
                if (error)
                    *error = "the editor has no map to fill";
                return false;
            }
            map->Replace(x, y, static_cast<int>(BrekkaBlock::Type::cubeNormal), picture.At(x, y), true);
        }
    return true;
}
