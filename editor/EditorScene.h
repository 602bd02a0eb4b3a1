#pragma once

// EditorScene: the script of the level editor's screen. It owns the map being
// edited, the preview block and the swatch row; the right-hand group panel and
// the colour picker are helpers it owns and wires at creation.

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "framework/NodeCache.h"
#include "framework/SceneBase.h"

class BrekkaMap;
class BrekkaBlock;
class EditorGroupPanel;
class EditorColorPanel;

class EditorScene : public SceneBase
{
public:
    EditorScene();
    ~EditorScene() override;

    void Awake() override;

    // Cached lookup of a node anywhere below the scene object, by name.
    engine::GameObject* Node(const std::string& name) { return mNodes.Node(name); }
    template <typename T> T* Find(const std::string& name) { return mNodes.Get<T>(name); }

    BrekkaMap* Map() const;

    EditorGroupPanel& Groups() { return *mGroups; }
    EditorColorPanel& Colors() { return *mColors; }

    // Shared editing state (read and written by the tools, the group panel
    // and the colour picker).
    bool IsSettingGroup = false;
    int GridX = 18;
    int GridY = 18;
    engine::Handle<engine::GameObject> mEditGroup;
    engine::Handle<engine::GameObject> mEditActionBtn;
    int SelectedType = 0;
    engine::Color SelectedColor{1, 1, 1, 1};
    bool IsRotateBlock = false;
    bool IsChangeBlock = false;
    bool IsChangeBlockColor = false;

private:
    NodeCache mNodes;
    std::unique_ptr<EditorGroupPanel> mGroups;
    std::unique_ptr<EditorColorPanel> mColors;
};
