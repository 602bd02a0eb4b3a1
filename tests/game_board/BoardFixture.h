#pragma once

// Shared set-up of the board tests: a fresh world with the physics step,
// an empty preference store and a fresh game state, and level records built
// in code.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/store/Preferences.h"
#include "game/GameManager.h"
#include "game/LevelRecord.h"

class BoardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::Engine::Instance().ResetForTests();
        engine::Physics2D::Install();
        engine::Preferences::Instance().Close();
        engine::Preferences::Instance().DeleteAll();
        GameManager::Clear();
        mRoot = engine::GameObject::Create("Root");
    }
    void TearDown() override
    {
        engine::Engine::Instance().ResetForTests();
        GameManager::Clear();
    }

    // Runs game time forward in frames of `dt` seconds.
    static void Advance(float seconds, float dt = 0.05f)
    {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            engine::Engine::Instance().Tick(dt);
    }

    static LevelBlock Block(int type, int x, int y, int group = 0)
    {
        LevelBlock b;
        b.type = type;
        b.px = x;
        b.py = y;
        b.locPx = float(x);
        b.locPy = float(y);
        b.groupIdx = group;
        b.cr = 0.5f;
        b.cg = 0.25f;
        b.cb = 0.75f;
        return b;
    }
    static LevelRecord Board(int w, int h)
    {
        LevelRecord r;
        r.w = w;
        r.h = h;
        r.ballCount = 5;
        return r;
    }

    engine::GameObject* mRoot = nullptr;
};
