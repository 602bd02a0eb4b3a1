#pragma once

// Tells the player, once per run and on screen, that progress is not being
// saved: the preference store could not open its file, could only read it,
// or a write to it failed. The toast waits for a screen with a canvas and
// no scene switch under way, so it is not lost with a loading screen.

namespace SaveNotice
{

inline constexpr const char* kTextKey = "@tips1002";

// Adds the frame hook that shows the toast when it is due.
void Install();
// Shows the toast now if it is due and can be shown; true once it was shown.
bool Poll();
bool Shown();
// Forgets that it was shown. For tests.
void ResetForTests();

} // namespace SaveNotice
