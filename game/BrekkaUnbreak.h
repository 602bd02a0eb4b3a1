#pragma once

// The unbreakable family: blocks with no behaviour of their own. Balls and
// falling blocks bounce off them; blasts and glass leave them alone.

#include "game/BrekkaBlock.h"

class BrekkaUnbreak : public BrekkaBlock
{
public:
    bool IsUnbreakable() const override { return true; }
};

class BrekkaCubeUnbreak final : public BrekkaKind<BrekkaUnbreak, BrekkaBlock::Type::cubeUnbreak>
{
};
class BrekkaTriangleUnbreak final : public BrekkaKind<BrekkaUnbreak, BrekkaBlock::Type::triangleUnbreak>
{
};
class BrekkaSharpUnbreak final : public BrekkaKind<BrekkaUnbreak, BrekkaBlock::Type::sharpUnbreak>
{
};
class BrekkaBallUnbreak final : public BrekkaKind<BrekkaUnbreak, BrekkaBlock::Type::ballUnbreak>
{
};
class BrekkaRhombUnbreak final : public BrekkaKind<BrekkaUnbreak, BrekkaBlock::Type::rhombUnbreak>
{
};
