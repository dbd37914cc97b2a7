/*
 * Swaps g.Observer for this scope's life, then puts the previous observer back.
 */
#include "engine/observer.h"

#include "engine/state.h"

namespace mirvol {

ObserverScope::ObserverScope(PlayObserver* observer) : before_(g.Observer) { g.Observer = observer; }

ObserverScope::~ObserverScope() { g.Observer = before_; }

}  // namespace mirvol
