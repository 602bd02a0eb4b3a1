/*
 * Feeds the event system from two sources in each update: first the SDL queue, then the actions of
 * the loaded script for the current frame. Window coordinates are mapped to logical pixels on the
 * way, while scripted points are already logical and go through unchanged. Screenshot names pile
 * up in a list until the render stage takes them. The script's frame counter moves once per
 * update, so Update should run once per frame.
 */
#include "engine/ui/InputSystem.h"

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"

namespace engine
{

InputSystem& InputSystem::Instance()
{
    static InputSystem system;
    return system;
}

void InputSystem::SetScript(InputScript script)
{
    mScript = std::move(script);
    // Frame numbers in a script count from its start, so a new script must begin at 0 again.
    mFrame = 0;
}

void InputSystem::ClearScript()
{
    mScript.reset();
    mFrame = 0;
}

std::vector<std::string> InputSystem::TakeScreenshotRequests()
{
    std::vector<std::string> out;
    // The swap empties the member, so each request is handed out once.
    out.swap(mScreenshots);
    return out;
}

void InputSystem::Update()
{
    PumpSdlEvents();
    RunScript();
}

void InputSystem::PumpSdlEvents()
{
    // Without SDL video there is no window input to read; a script still runs.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    EventSystem& es = EventSystem::Instance();
    auto logical = [&](int x, int y) {
        Vec2 p{static_cast<float>(x), static_cast<float>(y)};
        // Until a mapping is set, window pixels are used as they are.
        return mWindowToLogical ? mWindowToLogical(p) : p;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e))
    {
        switch (e.type)
        {
        case SDL_QUIT:
            Engine::Instance().RequestQuit();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as mouse events too; only the primary button is the pointer.
            if (e.button.button == SDL_BUTTON_LEFT)
            {
                mMouseDown = true;
                es.PointerDown(logical(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only after a press seen here, so one whose press never arrived does
            // not reach the event system.
            if (e.button.button == SDL_BUTTON_LEFT && mMouseDown)
            {
                mMouseDown = false;
                es.PointerUp(logical(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            es.PointerMove(logical(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEWHEEL:
        {
            int mx = 0, my = 0;
            // The position is read from the current mouse state, since the scroll needs a point to
            // find what lies under it.
            SDL_GetMouseState(&mx, &my);
            es.Scroll(logical(mx, my), {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            break;
        }
        case SDL_TEXTINPUT:
            es.TextInput(e.text.text);
            break;
        case SDL_KEYDOWN:
        {
            using K = ITextInputHandler::Key;
            switch (e.key.keysym.sym)
            {
            case SDLK_BACKSPACE:
                es.Key(K::Backspace);
                break;
            case SDLK_DELETE:
                es.Key(K::Delete);
                break;
            case SDLK_LEFT:
                es.Key(K::Left);
                break;
            case SDLK_RIGHT:
                es.Key(K::Right);
                break;
            case SDLK_HOME:
                es.Key(K::Home);
                break;
            case SDLK_END:
                es.Key(K::End);
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                es.Key(K::Enter);
                break;
            case SDLK_ESCAPE:
                es.Key(K::Escape);
                break;
            default:
                break;
            }
            break;
        }
        default:
            break;
        }
    }
}

void InputSystem::RunScript()
{
    if (!mScript)
        return;
    EventSystem& es = EventSystem::Instance();
    // The actions come as a copy, so the loop does not depend on the script staying in place while
    // handlers run.
    for (const ScriptAction& a : mScript->ActionsAt(static_cast<int>(mFrame)))
    {
        switch (a.kind)
        {
        case ScriptActionKind::Down:
            es.PointerDown(a.position);
            break;
        case ScriptActionKind::Move:
            es.PointerMove(a.position);
            break;
        case ScriptActionKind::Up:
            es.PointerUp(a.position);
            break;
        case ScriptActionKind::Screenshot:
            mScreenshots.push_back(a.name);
            break;
        case ScriptActionKind::Quit:
            Log::Info("Script: quit at frame {0}", mFrame);
            // This only asks for the end; later actions of the same frame are still carried out.
            Engine::Instance().RequestQuit();
            break;
        }
    }
    // Advances after the actions have run, so the first update plays frame 0. Without a script the
    // counter stands still.
    ++mFrame;
}

} // namespace engine
