#include "framework/SpringCollider.h"
