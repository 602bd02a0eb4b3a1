#pragma once

// LevelItem: one cell of the level list, labelled with its level number; a
// click that did not drag reports the cell's 0-based level index.

#include <any>
#include <functional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/NamedMessage.h"
#include "game/ItemManager.h"
#include "framework/NodeCache.h"

class LevelItem : public engine::Component, public engine::MessageReceiver
{
public:
    using LevelItemClickDelegate = std::function<void(int idx)>;

    static constexpr const char* kTemplate = "UI/Prefabs/HomeScene/LevelItem";

    // A new cell without a parent; null (logged) when the template does not load.
    static LevelItem* Create();

    LevelItemClickDelegate ClickItemCallback;

    void Awake() override;
    void OnMessage(std::string_view name, const std::any& argument) override;

    void OnCellDataCreated(const SLevel& obj);
    void UpdateItem();
    void OnItemClicked();

    const SLevel& Level() const { return mLevel; }
    NodeCache& Nodes() { return mNodes; }

private:
    SLevel mLevel;
    NodeCache mNodes{this};
};
