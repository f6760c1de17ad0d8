#include "app/shell/Behaviours.h"

#include "platform/Library.h"

namespace app {

void RegisterBehaviours() {
    // Each clip class is one line here: rt::Library::registerBehaviour(linkage, factory). The document
    // class `Main` will be bound to the root symbol here; until the shell exists the root plays bare.
}

}  // namespace app
