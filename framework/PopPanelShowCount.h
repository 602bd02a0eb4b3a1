#pragma once

// Counts the popups that faded in and have not finished fading out.
class PopPanelShowCount
{
public:
    static void AddCount() { ++sCount; }
    static void SubCount() { --sCount; }
    static void ResetCount() { sCount = 0; }
    static bool NoShowPopPanel() { return sCount <= 0; }
    static int Count() { return sCount; }

private:
    static inline int sCount = 0;
};
