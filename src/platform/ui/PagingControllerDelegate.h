#pragma once

namespace platform {

class PagingController;
class ViewController;

// Told when the pager has finished turning to a page (by the menu, a swipe or the program).
class PagingControllerDelegate
{
public:
    virtual ~PagingControllerDelegate() = default;
    virtual void didSelectPage(PagingController *pager, ViewController *page, int index) = 0;
};

} // namespace platform
