#pragma once

// The dimmed look of a pressed button or scroll cell: its alpha group fades
// to 0.3 while pressed and back to 1 when let go, in 0.1 s of unscaled time.
// A fade still running on the group is replaced, so a quick press and
// release ends at the released look.

namespace engine
{
class CanvasGroup;
}

void PressFade(engine::CanvasGroup* group, bool pressed);
