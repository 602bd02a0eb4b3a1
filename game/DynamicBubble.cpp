/*
 * Gives the object's mesh filter a mesh of its own and rewrites it in LateUpdate, at most once a
 * frame, when the dirty flag is set.
 */
#include "game/DynamicBubble.h"

#include "engine/render/MeshRenderer.h"
#include "game/DynamicBubbleHelper.h"

void DynamicBubble::Awake()
{
    mMesh = std::make_shared<engine::Mesh>();
    if (auto* filter = GetComponent<engine::MeshFilter>())
        filter->sharedMesh = mMesh;
}

void DynamicBubble::LateUpdate()
{
    if (!mIsDirty || !mMesh)
        return;
    DynamicBubbleHelper::RebuildMesh(*mMesh, mOffset, mSize, engine::Color{1, 1, 1, 1});
    mIsDirty = false;
}
