/*
 * Ties bodies to a controller through edges that sit in two doubly linked lists at once, the
 * controller's and the body's. addBody and removeBody change both lists and both counters
 * together, and clear and the destructor go through removeBody. Unlinking writes to the body, so a
 * body must still exist while an edge points to it.
 */
#include "physics/dynamics/controllers/RbController.h"

#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbWorld.h"

namespace kestrum::physics {

RbController::~RbController()
{
    clear();
    // A world that still knows the controller must not keep it in its list.
    if (m_world != nullptr)
        m_world->forgetController(this);
}

// New edges go to the head of both lists, so a body attached twice loses its latest edge first.
void RbController::addBody(RbBody* body)
{
    auto* edge = new RbControllerEdge;
    edge->controller = this;
    edge->body = body;

    edge->nextBody = m_bodyList;
    edge->prevBody = nullptr;
    if (m_bodyList != nullptr)
        m_bodyList->prevBody = edge;
    m_bodyList = edge;
    ++m_bodyCount;

    edge->nextController = body->m_controllerList;
    edge->prevController = nullptr;
    if (body->m_controllerList != nullptr)
        body->m_controllerList->prevController = edge;
    body->m_controllerList = edge;
    ++body->m_controllerCount;
}

void RbController::removeBody(RbBody* body)
{
    RbControllerEdge* edge = body->m_controllerList;
    while (edge != nullptr && edge->controller != this)
        edge = edge->nextController;
    if (edge == nullptr)
        return;

    if (edge->prevBody != nullptr)
        edge->prevBody->nextBody = edge->nextBody;
    if (edge->nextBody != nullptr)
        edge->nextBody->prevBody = edge->prevBody;
    if (m_bodyList == edge)
        m_bodyList = edge->nextBody;

    if (edge->prevController != nullptr)
        edge->prevController->nextController = edge->nextController;
    if (edge->nextController != nullptr)
        edge->nextController->prevController = edge->prevController;
    if (body->m_controllerList == edge)
        body->m_controllerList = edge->nextController;

    --body->m_controllerCount;
    --m_bodyCount;
    delete edge;
}

void RbController::clear()
{
    // removeBody frees one edge per pass and moves the head on, so the head is read afresh each
    // time.
    while (m_bodyList != nullptr)
        removeBody(m_bodyList->body);
}

} // namespace kestrum::physics
