#include "platform/VornApplicationImp.h"

namespace
{
PlatformBackend gBackend = PlatformBackend::Standalone;
}

void VornApplicationImp::SetBackend(PlatformBackend backend) { gBackend = backend; }
PlatformBackend VornApplicationImp::Backend() { return gBackend; }
