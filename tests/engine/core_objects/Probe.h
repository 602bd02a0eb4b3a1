#pragma once

// A component that records its callbacks into a shared journal.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace probe
{

inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

class Probe : public engine::Component
{
public:
    explicit Probe(std::string label = "") : mLabel(std::move(label)) {}
    std::string Label() const { return mLabel.empty() ? Name() : mLabel; }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }

    std::string throwIn; // a callback name that throws

protected:
    void Note(const char* what)
    {
        Journal().push_back(Label() + ":" + what);
        if (throwIn == what)
            throw std::runtime_error(std::string("boom in ") + what);
    }

private:
    std::string mLabel;
};

// Resets the engine and the journal around each test, and keeps the log quiet.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::Log::SetStderrEnabled(false);
        engine::Engine::Instance().ResetForTests();
        Journal().clear();
    }
    void TearDown() override
    {
        engine::Engine::Instance().ResetForTests();
        Journal().clear();
        engine::Log::SetSink(nullptr, nullptr);
    }
    // Journal entries containing any of the given callbacks.
    static std::vector<std::string> Only(std::initializer_list<const char*> callbacks)
    {
        std::vector<std::string> out;
        for (const auto& e : Journal())
            for (const char* c : callbacks)
                if (e.substr(e.find(':') + 1) == c)
                    out.push_back(e);
        return out;
    }
};

} // namespace probe
