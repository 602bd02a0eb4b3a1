#pragma once

// The glass family: a trigger on the layer "Glass" that shatters when a
// ball, a loose block or a collider without a body enters it. It scores
// nothing and is not counted.

#include "game/BrekkaBlock.h"

namespace engine
{
struct Collider2DHit;
}

class BrekkaGlass : public BrekkaBlock
{
public:
    static constexpr const char* kBrokenGlassTemplate = "Particles/Broken_glass";

    bool IsGlass() const override { return true; }

    void OnTriggerEnter2D(const engine::Collider2DHit& hit) override;

protected:
    void OnCreate() override;
};

class BrekkaCubeGlass final : public BrekkaKind<BrekkaGlass, BrekkaBlock::Type::cubeGlass>
{
};
class BrekkaTriangleGlass final : public BrekkaKind<BrekkaGlass, BrekkaBlock::Type::triangleGlass>
{
};
class BrekkaSharpGlass final : public BrekkaKind<BrekkaGlass, BrekkaBlock::Type::sharpGlass>
{
};
class BrekkaBallGlass final : public BrekkaKind<BrekkaGlass, BrekkaBlock::Type::ballGlass>
{
};
class BrekkaRhombGlass final : public BrekkaKind<BrekkaGlass, BrekkaBlock::Type::rhombGlass>
{
};
