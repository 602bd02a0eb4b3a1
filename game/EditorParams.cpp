#include "game/EditorParams.h"

#include <cmath>

#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/TweenShortcuts.h"

using namespace engine;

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
    MoveActionType = jd.MoveActionType;
    MOStartPos = {jd.MOStartPosX, jd.MOStartPosY};
    MOEndPos = {jd.MOEndPosX, jd.MOEndPosY};
    MODelayTime = jd.MODelayTime;
    MOPlayTime = jd.MOPlayTime;
    MOEase = jd.MOEase;
    MCStartPos = {jd.MCStartPosX, jd.MCStartPosY};
    MCEndPos = {jd.MCEndPosX, jd.MCEndPosY};
    MCDelayTime1 = jd.MCDelayTime1;
    MCPlayTime1 = jd.MCPlayTime1;
    MCEase1 = jd.MCEase1;
    MCDelayTime2 = jd.MCDelayTime2;
    MCPlayTime2 = jd.MCPlayTime2;
    MCEase2 = jd.MCEase2;
    MCLoopCount = jd.MCLoopCount;
    RotateActionType = jd.RotateActionType;
    ROStartAgl = jd.ROStartAgl;
    ROEndAgl = jd.ROEndAgl;
    RODelayTime = jd.RODelayTime;
    ROPlayTime = jd.ROPlayTime;
    ROEase = jd.ROEase;
    ROClockwise = jd.ROClockwise;
    RCStartAgl = jd.RCStartAgl;
    RCEndAgl = jd.RCEndAgl;
    RCDelayTime1 = jd.RCDelayTime1;
    RCPlayTime1 = jd.RCPlayTime1;
    RCEase1 = jd.RCEase1;
    RCDelayTime2 = jd.RCDelayTime2;
    RCPlayTime2 = jd.RCPlayTime2;
    RCEase2 = jd.RCEase2;
    RCClockwise = jd.RCClockwise;
    RCLoopCount = jd.RCLoopCount;
    RSDelayTime = jd.RSDelayTime;
    RSPlayTime = jd.RSPlayTime;
    RSEase = jd.RSEase;
    RSClockwise = jd.RSClockwise;
    RSLoopCount = jd.RSLoopCount;
}

Vec2 EditorParams::CurrentPos() const
{
    if (RectTransform* rt = GetGameObject()->GetRectTransform())
        return rt->AnchoredPosition();
    return GetTransform()->LocalPosition().XY();
}

LevelGroup EditorParams::ToJson() const
{
    LevelGroup g;
    g.name = GetGameObject()->Name();
    const Vec2 p = CurrentPos();
    g.px = p.x;
    g.py = p.y;
    g.rz = NormalizedAngle(GetTransform()->LocalEulerAngles().z);
    g.MoveActionType = MoveActionType;
    g.MOStartPosX = MOStartPos.x;
    g.MOStartPosY = MOStartPos.y;
    g.MOEndPosX = MOEndPos.x;
    g.MOEndPosY = MOEndPos.y;
    g.MODelayTime = MODelayTime;
    g.MOPlayTime = MOPlayTime;
    g.MOEase = MOEase;
    g.MCStartPosX = MCStartPos.x;
    g.MCStartPosY = MCStartPos.y;
    g.MCEndPosX = MCEndPos.x;
    g.MCEndPosY = MCEndPos.y;
    g.MCDelayTime1 = MCDelayTime1;
    g.MCPlayTime1 = MCPlayTime1;
    g.MCEase1 = MCEase1;
    g.MCDelayTime2 = MCDelayTime2;
    g.MCPlayTime2 = MCPlayTime2;
    g.MCEase2 = MCEase2;
    g.MCLoopCount = MCLoopCount;
    g.RotateActionType = RotateActionType;
    g.ROStartAgl = ROStartAgl;
    g.ROEndAgl = ROEndAgl;
    g.RODelayTime = RODelayTime;
    g.ROPlayTime = ROPlayTime;
    g.ROEase = ROEase;
    g.ROClockwise = ROClockwise;
    g.RCStartAgl = RCStartAgl;
    g.RCEndAgl = RCEndAgl;
    g.RCDelayTime1 = RCDelayTime1;
    g.RCPlayTime1 = RCPlayTime1;
    g.RCEase1 = RCEase1;
    g.RCDelayTime2 = RCDelayTime2;
    g.RCPlayTime2 = RCPlayTime2;
    g.RCEase2 = RCEase2;
    g.RCClockwise = RCClockwise;
    g.RCLoopCount = RCLoopCount;
    g.RSDelayTime = RSDelayTime;
    g.RSPlayTime = RSPlayTime;
    g.RSEase = RSEase;
    g.RSClockwise = RSClockwise;
    g.RSLoopCount = RSLoopCount;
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
        t->SetLocalPosition({MCStartPos.x, MCStartPos.y, 0});
        Sequence s = Sequence::Create();
        s.AppendInterval(MCDelayTime1)
            .Append(move(MCEndPos, MCPlayTime1, MCEase1))
            .AppendInterval(MCDelayTime2)
            .Append(move(MCStartPos, MCPlayTime2, MCEase2));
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
        s.SetLink(link);
    }
}
