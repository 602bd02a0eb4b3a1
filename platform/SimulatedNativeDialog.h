#pragma once

// The on-screen stand-in for the native ad and store screens of the
// simulated native layer: a modal panel above every canvas with a title, a
// text and a row of buttons. A button closes the panel, then runs its action.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

class SimulatedNativeDialog : public engine::Component
{
public:
    struct Button
    {
        std::string label;
        std::function<void()> action;
    };

    // Opens a panel; one is open at a time, a new one replaces the old
    // (whose actions then never run).
    static SimulatedNativeDialog* Show(const std::string& title, const std::string& body, std::vector<Button> buttons);
    static SimulatedNativeDialog* Live();

    const std::string& Title() const { return mTitle; }
    const std::vector<Button>& Buttons() const { return mButtons; }
    // Presses button i (as a click on it does).
    void Press(size_t i);

    void OnDestroy() override;

private:
    std::string mTitle;
    std::vector<Button> mButtons;
    bool mPressed = false;
};
