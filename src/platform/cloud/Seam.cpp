/*
 * Scripted failures and held completions for one hosted service: takeCall hands out queued errors
 * in the order failNext queued them, and complete either runs a callback now or keeps it until
 * release or setHolding(false).
 */
#include "platform/cloud/Seam.h"

namespace platform::cloud {

void Seam::failNext(const CloudError &error, int count)
{
    for (int i = 0; i < count; ++i)
        failures_.push_back(error);
}

std::optional<CloudError> Seam::takeCall()
{
    ++calls_;
    if (failures_.empty())
        return std::nullopt;
    CloudError e = failures_.front();
    failures_.erase(failures_.begin());
    return e;
}

void Seam::setHolding(bool hold)
{
    holding_ = hold;
    if (!hold)
        release();
}

void Seam::complete(std::function<void()> fn)
{
    if (holding_) {
        held_.push_back(std::move(fn));
        return;
    }
    fn();
}

void Seam::release()
{
    // Moving the list out first means a callback that holds again and completes more work adds to
    // a fresh held_, not to the list being walked.
    auto pending = std::move(held_);
    held_.clear();
    for (auto &fn : pending)
        fn();
}

void Seam::reset()
{
    failures_.clear();
    held_.clear();
    holding_ = false;
    calls_ = 0;
}

} // namespace platform::cloud
