#include "framework/Helpers.h"
