// The node that ties one body to one controller, linked into both lists. Owned by its controller:
// made by addBody, freed by removeBody.
#pragma once

namespace kestrum::physics {

class RbBody;
class RbController;

struct RbControllerEdge {
    RbController* controller = nullptr;
    RbBody* body = nullptr;
    RbControllerEdge* prevBody = nullptr; ///< neighbours in the controller's body list
    RbControllerEdge* nextBody = nullptr;
    RbControllerEdge* prevController = nullptr; ///< neighbours in the body's controller list
    RbControllerEdge* nextController = nullptr;
};

} // namespace kestrum::physics
