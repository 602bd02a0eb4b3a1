#pragma once

// Empty base of the static utility classes (TarvikHelper, BallHelper, DeskHelper).
class Helpers
{
public:
    Helpers() {}
};
