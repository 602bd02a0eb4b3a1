#pragma once

// InputSystem: the loop's input stage. It drains SDL's event queue (window
// close, mouse or touch as the one pointer, wheel, typed text and editing
// keys) into the event system, plays a scripted input file in headless runs,
// and collects the script's screenshot requests for the render stage.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/InputScript.h"

namespace engine
{

class InputSystem
{
public:
    static InputSystem& Instance();

    // Maps window pixels to logical pixels (the render device's scaling).
    void SetWindowToLogical(std::function<Vec2(Vec2)> map) { mWindowToLogical = std::move(map); }
    // Plays this script from the next frame on (frame 0 = the first frame run).
    void SetScript(InputScript script);
    void ClearScript();
    bool HasScript() const { return mScript.has_value(); }

    // The input stage: SDL events, then this frame's scripted actions.
    void Update();

    // Screenshot names requested by this frame's script, taken by the render stage.
    std::vector<std::string> TakeScreenshotRequests();
    // Frame counter of the script (frames since the script was set).
    long long ScriptFrame() const { return mFrame; }

private:
    void PumpSdlEvents();
    void RunScript();

    std::function<Vec2(Vec2)> mWindowToLogical;
    std::optional<InputScript> mScript;
    long long mFrame = 0;
    std::vector<std::string> mScreenshots;
    bool mMouseDown = false;
};

} // namespace engine
