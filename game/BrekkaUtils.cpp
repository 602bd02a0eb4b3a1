/*
 * Turns a kind number into a new block of the matching class, created under the given parent. The
 * number is read as a BrekkaBlock::Type and the switch picks the class, so callers' numbers depend
 * on the order of that enum. A number with no case gives nullptr, so the result has to be tested
 * before use.
 */
#include "game/BrekkaUtils.h"

#include "game/BrekkaBlock.h"
#include "game/BrekkaGlass.h"
#include "game/BrekkaNormal.h"
#include "game/BrekkaTNT.h"
#include "game/BrekkaUnbreak.h"

BrekkaBlock* BrekkaUtils::Create(int type, engine::Transform* parent)
{
    using T = BrekkaBlock::Type;
    // The cast checks nothing: -1, for example, matches no case and reaches the nullptr below.
    // With no default label, a compiler can warn when a new Type lacks a case.
    switch (static_cast<T>(type))
    {
    case T::cubeNormal:
        return BrekkaBlock::Create<BrekkaCubeNormal>(parent);
    case T::cubeGlass:
        return BrekkaBlock::Create<BrekkaCubeGlass>(parent);
    case T::cubeUnbreak:
        return BrekkaBlock::Create<BrekkaCubeUnbreak>(parent);
    case T::triangleNormal:
        return BrekkaBlock::Create<BrekkaTriangleNormal>(parent);
    case T::triangleGlass:
        return BrekkaBlock::Create<BrekkaTriangleGlass>(parent);
    case T::triangleUnbreak:
        return BrekkaBlock::Create<BrekkaTriangleUnbreak>(parent);
    case T::sharpNormal:
        return BrekkaBlock::Create<BrekkaSharpNormal>(parent);
    case T::sharpGlass:
        return BrekkaBlock::Create<BrekkaSharpGlass>(parent);
    case T::sharpUnbreak:
        return BrekkaBlock::Create<BrekkaSharpUnbreak>(parent);
    case T::ballNormal:
        return BrekkaBlock::Create<BrekkaBallNormal>(parent);
    case T::ballGlass:
        return BrekkaBlock::Create<BrekkaBallGlass>(parent);
    case T::ballUnbreak:
        return BrekkaBlock::Create<BrekkaBallUnbreak>(parent);
    case T::tnt:
        return BrekkaBlock::Create<BrekkaTNT>(parent);
    case T::rhombNormal:
        return BrekkaBlock::Create<BrekkaRhombNormal>(parent);
    case T::rhombGlass:
        return BrekkaBlock::Create<BrekkaRhombGlass>(parent);
    case T::rhombUnbreak:
        return BrekkaBlock::Create<BrekkaRhombUnbreak>(parent);
    case T::diamond:
        return BrekkaBlock::Create<BrekkaDiamond>(parent);
    }
    return nullptr;
}
