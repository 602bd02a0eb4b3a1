/*
 * Carries a group layer's pose and actions between its record and running tweens. Serialize loads
 * the record; PlayActions then poses the layer and starts at most one move and one turn sequence,
 * which can run side by side because one changes position and the other rotation. ToJson goes the
 * other way and reads the pose from the transform, not from the stored start pose.
 */
#include "game/EditorParams.h"

#include <cmath>

#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/TweenShortcuts.h"

using namespace engine;

// For example, -3 gives -1, 0 gives 1 and 4 stays 4.
int EditorParams::LoopsFromCount(int count)
{
    return count <= -1 ? -1 : std::max(1, count);
}

void EditorParams::Serialize(const LevelGroup& jd)
{
    GetGameObject()->SetName(jd.name);
    GetTransform()->SetLocalPosition({0, 0, 0});
    BeginPos = {jd.px, jd.py};
    BeginRotateZ = jd.rz;
    // One assignment copies the whole shared action block, so a field added there needs no line
    // here; only the positions are converted to points by hand.
    static_cast<GroupActionFields&>(*this) = jd;
    MOStartPos = {jd.MOStartPosX, jd.MOStartPosY};
    MOEndPos = {jd.MOEndPosX, jd.MOEndPosY};
    MCStartPos = {jd.MCStartPosX, jd.MCStartPosY};
    MCEndPos = {jd.MCEndPosX, jd.MCEndPosY};
}

Vec2 EditorParams::CurrentPos() const
{
    if (RectTransform* rt = GetGameObject()->GetRectTransform())
        return rt->AnchoredPosition();
    return GetTransform()->LocalPosition().XY();
}

// Serialize alone leaves the layer at local position 0, so PlayActions has to pose it before the
// loaded position can be written back.
LevelGroup EditorParams::ToJson() const
{
    LevelGroup g;
    static_cast<GroupActionFields&>(g) = *this;
    g.name = GetGameObject()->Name();
    const Vec2 p = CurrentPos();
    g.px = p.x;
    g.py = p.y;
    g.rz = NormalizedAngle(GetTransform()->LocalEulerAngles().z);
    g.MOStartPosX = MOStartPos.x;
    g.MOStartPosY = MOStartPos.y;
    g.MOEndPosX = MOEndPos.x;
    g.MOEndPosY = MOEndPos.y;
    g.MCStartPosX = MCStartPos.x;
    g.MCStartPosY = MCStartPos.y;
    g.MCEndPosX = MCEndPos.x;
    g.MCEndPosY = MCEndPos.y;
    return g;
}

void EditorParams::PlayActions(bool isEditor)
{
    Transform* t = GetTransform();
    t->SetLocalPosition({BeginPos.x, BeginPos.y, 0});
    t->SetLocalEulerAngles({0, 0, BeginRotateZ});
    if (isEditor)
        return;

    const Watch link = GetWatch();
    auto move = [t](Vec2 to, float duration, int ease) {
        return tweens::LocalMove(t, {to.x, to.y, 0}, duration).SetEase(EaseFromNumber(ease));
    };
    auto turn = [t](float to, float duration, int ease, RotateMode mode) {
        return tweens::LocalRotate(t, {0, 0, to}, duration, mode).SetEase(EaseFromNumber(ease));
    };

    if (MoveActionType == 2)
    {
        // The action begins at its own start point, which replaces the BeginPos set above.
        t->SetLocalPosition({MCStartPos.x, MCStartPos.y, 0});
        Sequence s = Sequence::Create();
        s.AppendInterval(MCDelayTime1)
            .Append(move(MCEndPos, MCPlayTime1, MCEase1))
            .AppendInterval(MCDelayTime2)
            .Append(move(MCStartPos, MCPlayTime2, MCEase2));
        // The second move ends where the first began, so a restart shows no jump.
        s.SetLoops(LoopsFromCount(MCLoopCount), LoopType::Restart).SetId(kMoveCircleId).SetLink(link);
    }
    else if (MoveActionType == 1)
    {
        t->SetLocalPosition({MOStartPos.x, MOStartPos.y, 0});
        Sequence s = Sequence::Create();
        s.AppendInterval(MODelayTime).Append(move(MOEndPos, MOPlayTime, MOEase));
        s.SetLink(link);
    }

    if (RotateActionType == 3)
    {
        t->SetLocalEulerAngles({0, 0, 0});
        // A full turn ends in the pose it started from, so the loops join up. FastBeyond360 is
        // needed because a shortest-way turn from 0 to 360 would not move at all.
        const float target = RSClockwise != 0 ? 360.0f : -360.0f;
        Sequence s = Sequence::Create();
        s.AppendInterval(RSDelayTime).Append(turn(target, RSPlayTime, RSEase, RotateMode::FastBeyond360));
        s.SetLoops(LoopsFromCount(RSLoopCount), LoopType::Restart).SetId(kRotateSelfId).SetLink(link);
    }
    else if (RotateActionType == 2)
    {
        t->SetLocalEulerAngles({0, 0, RCStartAgl});
        const RotateMode mode = RotateModeFromNumber(RCClockwise);
        Sequence s = Sequence::Create();
        s.AppendInterval(RCDelayTime1)
            .Append(turn(RCEndAgl, RCPlayTime1, RCEase1, mode))
            .AppendInterval(RCDelayTime2)
            .Append(turn(RCStartAgl, RCPlayTime2, RCEase2, mode));
        s.SetLoops(LoopsFromCount(RCLoopCount), LoopType::Restart).SetId(kRotateCircleId).SetLink(link);
    }
    else if (RotateActionType == 1)
    {
        t->SetLocalEulerAngles({0, 0, ROStartAgl});
        Sequence s = Sequence::Create();
        s.AppendInterval(RODelayTime)
            .Append(turn(ROEndAgl, ROPlayTime, ROEase, RotateModeFromNumber(ROClockwise)));
        // One-shot sequences get no id, so stopping by id reaches only the looping ones.
        s.SetLink(link);
    }
}
