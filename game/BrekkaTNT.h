#pragma once

// The TNT block: any contact blows it up, once. The blast throws every
// breakable block within kRadius outward, sets off other TNT at once, and
// takes the TNT away; it scores nothing and is not counted.

#include "game/BrekkaBlock.h"

namespace engine
{
struct Collision2D;
}

class BrekkaTNT final : public BrekkaBlock
{
public:
    static constexpr const char* kTNTTemplate = "Particles/TNT";
    static constexpr float kRadius = 3.0f;
    static constexpr float kNormalImpulse = 30.0f;
    static constexpr float kOtherImpulse = 1.0f;

    Type type() const override { return Type::tnt; }
    bool IsTNT() const override { return true; }

    // The blast (once; nothing on a TNT already gone).
    void TNTExplosion();

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    // Set by the blast so a TNT block blows up once.
    bool IsExploded = false;

protected:
    void OnCreate() override
    {
        BrekkaBlock::OnCreate();
        SetKindCollider();
        IsExploded = false;
    }
};
