#pragma once

// GameApplication: the game's application object and its facade. Creating
// it is the start-up of the whole game: the facade's own creation, 60 frames
// a second, sound keys routed to the sound table, one pointer only, the item
// catalogue, the switch to the home screen, the game state and the login
// event. Every part of the game reaches the platform through Instance().
//
// The platform operations come from the back-end chosen at start-up: the
// object made is GameApplication joined with that back-end (see
// VornApplicationImp), so this class names none of them.

#include <string>

#include "engine/core/Handle.h"
#include "platform/VornApplication.h"

class GameApplication : public virtual VornApplication
{
public:
    // The scene start-up switches to; empty stays on the current scene.
    static inline std::string StartupScene = "HomeScene";

    // The live application. When none exists it makes one (which runs the
    // whole start-up), except while the program shuts down, when it gives none.
    static GameApplication* Instance();
    // Called once at shutdown so that late readers never start the game again.
    static void SetShuttingDown(bool shuttingDown) { sShuttingDown = shuttingDown; }
    // Installs the hooks the platform layer calls back through (the facade's
    // factory, the sound player and the sound-key resolvers). Idempotent.
    static void InstallHooks();

    void Awake() override;
    void callback_fullscreenVideoAdDidClickSkip(const std::string& arg) override;

protected:
    // The back-end's creation step, which runs the facade's own.
    virtual void AwakeBackend() = 0;

private:
    static inline engine::Handle<GameApplication> _instance;
    static inline bool sShuttingDown = false;
};

// Registers the empty "HomeScene" placeholder when no home screen is registered.
void RegisterGameScenes();
