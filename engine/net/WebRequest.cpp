#include "engine/net/WebRequest.h"

#include "engine/core/Text.h"
#include "engine/net/WebRequests.h"

namespace engine
{

WebRequest::WebRequest(WebRequestOptions options) : mOptions(std::move(options)) {}

const std::string* WebRequest::ResponseHeader(std::string_view name) const
{
    for (const auto& [key, value] : mResponseHeaders)
        if (EqualsIgnoreCase(key, name))
            return &value;
    return nullptr;
}

void WebRequest::OnCompleted(Completion completion)
{
    mCompletion = std::move(completion);
    // Already finished and its completion already ran (or there was none):
    // the new one runs on the next poll.
    if (mDone && !mAborted && !mCompletionPending && mCompletion && mOwner && mOwnerAlive.Alive())
        mOwner->QueueCompletion(shared_from_this());
}

void WebRequest::Abort()
{
    // Finished and reported: nothing left to stop.
    if (mDone && !mCompletionPending)
        return;
    if (!mDone && mOwner && mOwnerAlive.Alive())
        mOwner->AbortRequest(*this);
    mDone = true;
    mAborted = true;
    mCompletionPending = false;
    mCompletion = nullptr;
    mError = "aborted";
}

} // namespace engine
