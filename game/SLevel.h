#pragma once

// One level entry of the catalogue: its index.

class SLevel
{
public:
    static SLevel Create(int idx)
    {
        SLevel level;
        level.mIndex = idx;
        return level;
    }
    int GetIndex() const { return mIndex; }
    void SetIndex(int idx) { mIndex = idx; }

private:
    int mIndex = 0;
};
