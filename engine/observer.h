// What play reaches, for tools that measure it (walkthrough coverage).
//
// g.Observer is null in normal play, and each hook then costs one test of
// that pointer.  The hooks are called while the engine works: an observer
// only records, it never prints, moves the cursor or throws.
#pragma once

namespace mirvol {

class PlayObserver {
public:
    virtual ~PlayObserver() = default;
    virtual void LocationShown() = 0;         // CurrentLocation was just drawn
    virtual void ActionRun(int slot) = 0;     // a run of ActionTable[slot] began
    virtual void ItemRuleUsed(int slot) = 0;  // a rule of ItemTable[slot] applied
    virtual void ItemMoved(int slot) = 0;     // play set ItemTable[slot]'s place
    // A text block is about to be shown: ScanPos is just after its keyword
    // ("описание", "комментарий").
    virtual void TextShown() {}
};

// Tells `observer` what play reaches for the life of the object; the
// observer told before (none, normally) is told again when it goes.
class ObserverScope {
public:
    explicit ObserverScope(PlayObserver* observer);
    ~ObserverScope();
    ObserverScope(const ObserverScope&) = delete;
    ObserverScope& operator=(const ObserverScope&) = delete;

private:
    PlayObserver* before_;
};

}  // namespace mirvol
