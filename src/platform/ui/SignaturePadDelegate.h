#pragma once

namespace platform {

class SignaturePad;

// What a signature pad tells the screen that owns it. Every event has an empty default so a screen
// overrides only those it acts on. A drag reports didBegin, then didDraw for each new piece of ink,
// then didEnd; a tap reports the same three with one dot; clear() reports didClear.
class SignaturePadDelegate
{
public:
    virtual ~SignaturePadDelegate() = default;

    virtual void didClear(SignaturePad *pad) { (void)pad; }
    virtual void didDraw(SignaturePad *pad) { (void)pad; }
    virtual void didBegin(SignaturePad *pad) { (void)pad; }
    virtual void didEnd(SignaturePad *pad) { (void)pad; }
};

} // namespace platform
