/*
 * Builds small physics boards in code and stands in for the game's block logic, so that a ball can
 * be stepped by hand and its effects read back. The fixture resets the global engine, physics,
 * preferences and game state, then installs its own environment. Box, Block, Room and Launch add
 * colliders, and Block also registers the kind that the environment will report for its object.
 * Tests then call the ball's FixedUpdate directly and compare positions, velocities and the
 * recorded strings. Since most of this state is global, TearDown has to undo what SetUp installed.
 */
#pragma once

// Small boards of plain physics colliders for the ball flight and the
// preview: walls, a floor and blocks whose kinds a scripted environment
// answers, recording the board actions the ball asks for.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/store/Preferences.h"
#include "game/AimEnvironment.h"
#include "game/Ball.h"
#include "game/GameManager.h"
#include "game/GamePlatform.h"

// Answers kind queries from a map filled by the test and turns each board action into a string, so
// both the actions and their order can be compared with a plain vector.
class ScriptedEnvironment : public AimEnvironment
{
public:
    AimBlockKind BlockKind(engine::GameObject* object) override
    {
        // Uses find rather than operator[], so asking about an unregistered object gives None
        // without adding an entry.
        auto it = kinds.find(object);
        return it == kinds.end() ? AimBlockKind::None : it->second;
    }
    void SetBlockForceRatio(engine::GameObject* block, float ratio) override
    {
        // The ratio is cut to a whole number to keep the string stable: 200.0f on a block named
        // Target gives "ratio:Target:200".
        calls.push_back("ratio:" + block->Name() + ":" + std::to_string(int(ratio)));
    }
    void DoNormalBlockDrop(engine::GameObject* block) override { calls.push_back("drop:" + block->Name()); }
    void TNTExplosion(engine::GameObject* block) override { calls.push_back("tnt:" + block->Name()); }
    void RewardHit(engine::GameObject* reward, engine::Vec2 vel0, Ball*) override
    {
        calls.push_back("reward:" + reward->Name());
        rewardVelocity = vel0;
    }

    // Keyed by raw pointer. Clear it after destroying a block, since a later object may get the
    // same address and would inherit the old kind.
    std::map<engine::GameObject*, AimBlockKind> kinds;
    std::vector<std::string> calls;
    engine::Vec2 rewardVelocity;
};

class AimBoardTest : public ::testing::Test
{
protected:
    // SetUp hands this step and gravity to the engine, and tests use the same constants for
    // expected arcs, so the two cannot drift apart.
    static constexpr float kDt = 0.02f;
    static constexpr float kGravity = -60.0f;

    void SetUp() override
    {
        engine::Engine::Instance().ResetForTests();
        engine::Physics2D::Install();
        engine::Physics2D::ResetWorld();
        engine::Physics2D::SetGravity({0, kGravity});
        engine::Time::SetFixedDeltaTime(kDt);
        engine::Preferences::Instance().Close();
        engine::Preferences::Instance().DeleteAll();
        GamePlatform::Install(nullptr);
        // Clearing comes before the play type and radius ratio are set, because those two values
        // live in the manager being cleared.
        GameManager::Clear();
        gm().PlayType = 1;
        gm().BallRadiusRatio = 1.0f;
        AimEnvironment::Install(&env);
    }

    void TearDown() override
    {
        // Uninstalled first: env is a member of this fixture and dies with it, so the global
        // pointer must not outlive the test.
        AimEnvironment::Install(nullptr);
        engine::Engine::Instance().ResetForTests();
        engine::Physics2D::ResetWorld();
        engine::Physics2D::SetGravity(engine::PhysicsWorld::kDefaultGravity);
        GameManager::Clear();
        engine::Preferences::Instance().DeleteAll();
    }

    GameManager& gm() { return GameManager::getInstance(); }

    // A static box (no rigid body), tagged.
    engine::GameObject* Box(const std::string& name, engine::Vec2 centre, engine::Vec2 size,
                            const std::string& tag = "Untagged", int layer = engine::kDefaultLayer)
    {
        engine::GameObject* g = engine::GameObject::Create(name);
        g->SetTag(tag);
        g->SetLayer(layer);
        g->GetTransform()->SetPosition({centre.x, centre.y, 0});
        g->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        return g;
    }

    // A unit block with a rigid body, of the given kind.
    engine::GameObject* Block(const std::string& name, engine::Vec2 centre, AimBlockKind kind,
                              engine::RigidbodyType2D type = engine::RigidbodyType2D::Kinematic,
                              int layer = engine::kDefaultLayer, const std::string& tag = "Block")
    {
        engine::GameObject* g = engine::GameObject::Create(name);
        g->SetTag(tag);
        g->SetLayer(layer);
        g->GetTransform()->SetPosition({centre.x, centre.y, 0});
        g->AddComponent<engine::Rigidbody2D>()->SetBodyType(type);
        g->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
        // None needs no entry, as a missing object is already answered with None.
        if (kind != AimBlockKind::None)
            env.kinds[g] = kind;
        return g;
    }

    // A box of thick walls: sides and top "Wall", floor "GroundWall".
    void Room(float halfWidth = 9, float bottom = -10, float top = 20)
    {
        // Each centre lies half a thickness outside the room, which puts the inner face exactly on
        // the given bound: with halfWidth 9 the left wall is centred at -11, is 4 wide and ends at
        // -9. The extra 8 in length closes the corners.
        Box("WallL", {-halfWidth - 2, (bottom + top) / 2}, {4, top - bottom + 8}, "Wall");
        Box("WallR", {halfWidth + 2, (bottom + top) / 2}, {4, top - bottom + 8}, "Wall");
        Box("WallTop", {0, top + 2}, {2 * halfWidth + 8, 4}, "Wall");
        Box("Floor", {0, bottom - 2}, {2 * halfWidth + 8, 4}, "GroundWall");
    }

    // A launched ball as the level scene makes it: dynamic body, solid
    // circle, layer and tag "Ball", flying from pos with vel.
    Ball* Launch(engine::Vec2 vel, engine::Vec2 pos)
    {
        engine::GameObject* g = engine::GameObject::Create("Ball");
        g->SetTag("Ball");
        g->SetLayer(engine::kBallLayer);
        g->GetTransform()->SetPosition({pos.x, pos.y, 0});
        g->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Dynamic);
        g->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
        Ball* ball = g->AddComponent<Ball>();
        ball->SetBallActive(vel, pos);
        // Counted here by hand so that the ball's removal has something to take off; a test that
        // removes one launched ball expects the count to return to 0.
        ++gm().OnDeskBallCount;
        return ball;
    }

    static engine::Vec2 Pos2(const Ball* b)
    {
        const engine::Vec3 p = b->GetTransform()->Position();
        return {p.x, p.y};
    }

    ScriptedEnvironment env;
};
