/*
 * Binds each kind name to the component class that the registry associates with it.
 */
#include "framework/FrameworkKinds.h"

#include "engine/core/Template.h"
#include "framework/CanvasScalerAdjust.h"
#include "framework/CustomButton.h"
#include "framework/CustomToggle.h"
#include "framework/ScreenAdapter.h"
#include "framework/ScrollRectDrag.h"
#include "framework/ScrollRectSwapperGrid.h"
#include "framework/UGUIEvent.h"
#include "framework/UserParams.h"

void RegisterFrameworkKinds()
{
    using engine::ComponentRegistry;
    // The name is a string of its own, so renaming a class leaves its registered kind unchanged,
    // while editing the string breaks templates that still use the old one.
    ComponentRegistry::Register<CustomButton>("CustomButton");
    ComponentRegistry::Register<UGUIEvent>("UGUIEvent");
    ComponentRegistry::Register<CustomToggle>("CustomToggle");
    ComponentRegistry::Register<UserParams>("UserParams");
    ComponentRegistry::Register<ScrollRectSwapperGrid>("ScrollRectSwapperGrid");
    ComponentRegistry::Register<ScrollRectDrag>("ScrollRectDrag");
    ComponentRegistry::Register<ScreenAdapter>("ScreenAdapter");
    ComponentRegistry::Register<CanvasScalerAdjust>("CanvasScalerAdjust");
}
