/*
 * Builds a session by moving in the package and both callbacks; State and IsKilled keep their
 * header defaults.
 */
#include "framework/HttpSession.h"

HttpSession::HttpSession(std::shared_ptr<HttpSendPackage> sendPackage, EventResponseSuccessed successed,
                         EventResponseFailed failed)
    : SendPackage(std::move(sendPackage)), OnResponseSuccessed(std::move(successed)),
      OnResponseFailed(std::move(failed))
{
}
