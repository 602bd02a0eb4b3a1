#include "framework/SceneBase.h"
