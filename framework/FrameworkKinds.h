#pragma once

// Registers the UI kit's component kinds with the template registry:
// CustomButton, UGUIEvent, CustomToggle, UserParams, ScrollRectSwapperGrid,
// ScrollRectDrag, ScreenAdapter, CanvasScalerAdjust.
void RegisterFrameworkKinds();
