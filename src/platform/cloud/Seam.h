#pragma once

#include "platform/cloud/CloudError.h"

#include <functional>
#include <optional>
#include <vector>

namespace platform::cloud {

// What tests can do to a hosted service: fail the next call with a given error, hold completions
// until released, and count the calls received. Each service (database, authentication, file
// store) has one.
class Seam
{
public:
    void failNext(const CloudError &error, int count = 1);
    // Returns the injected error for this call, if any, and counts the call.
    std::optional<CloudError> takeCall();

    // While held, completions are kept in order instead of delivered; release() delivers them.
    void setHolding(bool hold);
    bool holding() const { return holding_; }
    // Delivers fn now (or keeps it while holding).
    void complete(std::function<void()> fn);
    void release();
    int heldCount() const { return int(held_.size()); }

    int calls() const { return calls_; }
    void reset();

private:
    std::vector<CloudError> failures_;
    std::vector<std::function<void()>> held_;
    bool holding_ = false;
    int calls_ = 0;
};

} // namespace platform::cloud
