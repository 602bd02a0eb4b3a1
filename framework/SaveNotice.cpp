/*
 * Polls the preference store from a frame hook until the toast has been shown, after which the
 * sShown flag makes Poll return at once.
 */
#include "framework/SaveNotice.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Preferences.h"
#include "framework/LoadingScene.h"
#include "framework/StringTemplate.h"
#include "framework/Tips.h"
#include "framework/VornUtils.h"

namespace SaveNotice
{

namespace
{
bool sShown = false;
} // namespace

void Install()
{
    engine::Engine::Instance().AddHook(engine::LoopStage::AfterUpdate, "save-notice", [] { Poll(); });
}

bool Poll()
{
    if (sShown)
        return true;
    const engine::Preferences& prefs = engine::Preferences::Instance();
    // Returning false leaves sShown unset, so the hook tries again on the next frame until the
    // screen is ready.
    if (!prefs.CannotSave() || LoadingScene::Loading || !VornUtils::RootCanvas())
        return false;
    sShown = true;
    engine::Log::Info("Told the player that progress is not being saved ({0})", prefs.CannotSaveReason());
    Tips::Show(StringTemplate::Text(kTextKey), 0);
    return true;
}

bool Shown()
{
    return sShown;
}

void ResetForTests()
{
    sShown = false;
}

} // namespace SaveNotice
