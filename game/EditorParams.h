#pragma once

// A group layer's start pose and its move and rotate actions. It reads and
// writes its group record and plays the actions as two tween sequences on
// the game's scaled time once a play map has loaded.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tween.h"
#include "game/LevelRecord.h"

// The action fields are the record's own (GroupActionFields); the component
// keeps the pose and the move positions as points.
class EditorParams : public engine::Component, public GroupActionFields
{
public:
    // Ids of the looping sequences (the editor stops its previews by them).
    static constexpr const char* kMoveCircleId = "MoveCircleAction";
    static constexpr const char* kRotateCircleId = "RotateCircleAction";
    static constexpr const char* kRotateSelfId = "RotateSelfAction";

    int userTag = 0;
    engine::Vec2 BeginPos{0, 0};
    float BeginRotateZ = 0;
    engine::Vec2 MOStartPos{0, 0};
    engine::Vec2 MOEndPos{0, 0};
    engine::Vec2 MCStartPos{0, 0};
    engine::Vec2 MCEndPos{0, 0};

    // Reads a group record into the component and its layer (name, local position 0).
    void Serialize(const LevelGroup& jd);
    // The layer's group record: its name, current pose and every field.
    LevelGroup ToJson() const;
    // Poses the layer at its start pose and, in play mode, starts its actions.
    void PlayActions(bool isEditor);

    // Stored repeat counts to tween loops: -1 or below forever, 0 and 1 once.
    static int LoopsFromCount(int count);

private:
    // The layer's position as the writer sees it: the rectangle's anchored
    // position for an editor layer, the local position otherwise.
    engine::Vec2 CurrentPos() const;
};
