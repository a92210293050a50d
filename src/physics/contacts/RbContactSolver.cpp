#include "physics/contacts/RbContactSolver.h"

#include "physics/collision/RbWorldManifold.h"
#include "physics/common/RbMath.h"
#include "physics/contacts/RbContact.h"
#include "physics/contacts/RbPositionSolverManifold.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/shapes/RbShape.h"

namespace kestrum::physics {

namespace {
// s x r for a scalar s and a vector r.
inline RbVec2 crossSV(double s, const RbVec2& r)
{
    return {-s * r.y, s * r.x};
}
inline double cross(const RbVec2& a, const RbVec2& b)
{
    return a.x * b.y - a.y * b.x;
}
} // namespace

void RbContactSolver::initialize(const RbTimeStep& step, RbContact* const* contacts, int contactCount)
{
    m_step.set(step);
    m_constraintCount = contactCount;
    if (m_constraints.size() < static_cast<size_t>(contactCount))
        m_constraints.resize(static_cast<size_t>(contactCount));

    RbWorldManifold worldManifold;
    for (int i = 0; i < contactCount; ++i) {
        RbContact* contact = contacts[i];
        RbContactConstraint& cc = m_constraints[static_cast<size_t>(i)];
        RbFixture* fixtureA = contact->m_fixtureA;
        RbFixture* fixtureB = contact->m_fixtureB;
        const double radiusA = fixtureA->m_shape->m_radius;
        const double radiusB = fixtureB->m_shape->m_radius;
        RbBody* bodyA = fixtureA->m_body;
        RbBody* bodyB = fixtureB->m_body;
        RbManifold* manifold = contact->getManifold();

        const double friction = RbSettings::rbMixFriction(fixtureA->m_friction, fixtureB->m_friction);
        const double restitution = RbSettings::rbMixRestitution(fixtureA->m_restitution, fixtureB->m_restitution);
        const RbVec2 vA = bodyA->m_linearVelocity, vB = bodyB->m_linearVelocity;
        const double wA = bodyA->m_angularVelocity, wB = bodyB->m_angularVelocity;

        RbSettings::rbAssert(manifold->m_pointCount > 0);
        worldManifold.initialize(*manifold, bodyA->m_xf, radiusA, bodyB->m_xf, radiusB);
        const RbVec2 n = worldManifold.m_normal;

        cc.bodyA = bodyA;
        cc.bodyB = bodyB;
        cc.indexA = bodyA->m_islandIndex;
        cc.indexB = bodyB->m_islandIndex;
        cc.invMassA = bodyA->m_invMass;
        cc.invMassB = bodyB->m_invMass;
        cc.invIA = bodyA->m_invI;
        cc.invIB = bodyB->m_invI;
        cc.manifold = manifold;
        cc.normal = n;
        cc.pointCount = manifold->m_pointCount;
        cc.friction = friction;
        cc.restitution = restitution;
        cc.localPlaneNormal = manifold->m_localPlaneNormal;
        cc.localPoint = manifold->m_localPoint;
        cc.radius = radiusA + radiusB;
        cc.type = manifold->m_type;

        const double mA = bodyA->m_mass, imA = bodyA->m_invMass, iIA = bodyA->m_invI;
        const double mB = bodyB->m_mass, imB = bodyB->m_invMass, iIB = bodyB->m_invI;
        const RbVec2 t{n.y, -n.x};

        for (int k = 0; k < cc.pointCount; ++k) {
            const RbManifoldPoint& mp = manifold->m_points[k];
            RbContactConstraintPoint& ccp = cc.points[k];
            ccp.normalImpulse = mp.m_normalImpulse;
            ccp.tangentImpulse = mp.m_tangentImpulse;
            ccp.localPoint = mp.m_localPoint;
            ccp.rA = worldManifold.m_points[k] - bodyA->m_sweep.c;
            ccp.rB = worldManifold.m_points[k] - bodyB->m_sweep.c;

            const double rnA = cross(ccp.rA, n), rnB = cross(ccp.rB, n);
            ccp.rnA = rnA;
            ccp.rnB = rnB;
            ccp.normalMass = 1.0 / (imA + imB + iIA * rnA * rnA + iIB * rnB * rnB);
            ccp.equalizedMass = 1.0 / (mA * imA + mB * imB + mA * iIA * rnA * rnA + mB * iIB * rnB * rnB);
            const double rtA = cross(ccp.rA, t), rtB = cross(ccp.rB, t);
            ccp.rtA = rtA;
            ccp.rtB = rtB;
            ccp.tangentMass = 1.0 / (imA + imB + iIA * rtA * rtA + iIB * rtB * rtB);

            ccp.velocityBias = 0.0;
            const RbVec2 dv = vB + crossSV(wB, ccp.rB) - vA - crossSV(wA, ccp.rA);
            const double vRel = RbMath::dot(n, dv);
            if (vRel < -RbSettings::rb_velocityThreshold)
                ccp.velocityBias = -restitution * vRel;
        }

        if (cc.pointCount == 2) {
            const RbContactConstraintPoint& p1 = cc.points[0];
            const RbContactConstraintPoint& p2 = cc.points[1];
            const double rn1A = cross(p1.rA, n), rn1B = cross(p1.rB, n);
            const double rn2A = cross(p2.rA, n), rn2B = cross(p2.rB, n);
            const double k11 = imA + imB + iIA * rn1A * rn1A + iIB * rn1B * rn1B;
            const double k22 = imA + imB + iIA * rn2A * rn2A + iIB * rn2B * rn2B;
            const double k12 = imA + imB + iIA * rn1A * rn2A + iIB * rn1B * rn2B;
            // Solve both points together only while K is well conditioned.
            if (k11 * k11 < 100.0 * (k11 * k22 - k12 * k12)) {
                cc.K.col1 = {k11, k12};
                cc.K.col2 = {k12, k22};
                cc.K.getInverse(cc.normalMass);
            } else {
                cc.pointCount = 1;
            }
        }
    }
}

void RbContactSolver::loadVelocities(RbBody* const* bodies, int bodyCount)
{
    if (m_velocities.size() < static_cast<size_t>(bodyCount))
        m_velocities.resize(static_cast<size_t>(bodyCount));
    for (int i = 0; i < bodyCount; ++i) {
        m_velocities[static_cast<size_t>(i)].v = bodies[i]->m_linearVelocity;
        m_velocities[static_cast<size_t>(i)].w = bodies[i]->m_angularVelocity;
    }
}

void RbContactSolver::storeVelocities(RbBody* const* bodies, int bodyCount) const
{
    for (int i = 0; i < bodyCount; ++i) {
        bodies[i]->m_linearVelocity = m_velocities[static_cast<size_t>(i)].v;
        bodies[i]->m_angularVelocity = m_velocities[static_cast<size_t>(i)].w;
    }
}

void RbContactSolver::initVelocityConstraints(const RbTimeStep& step)
{
    for (int i = 0; i < m_constraintCount; ++i) {
        RbContactConstraint& c = m_constraints[static_cast<size_t>(i)];
        if (!step.warmStarting) {
            for (int j = 0; j < c.pointCount; ++j) {
                c.points[j].normalImpulse = 0.0;
                c.points[j].tangentImpulse = 0.0;
            }
            continue;
        }
        Velocity& velA = m_velocities[static_cast<size_t>(c.indexA)];
        Velocity& velB = m_velocities[static_cast<size_t>(c.indexB)];
        const double nx = c.normal.x, ny = c.normal.y;
        for (int j = 0; j < c.pointCount; ++j) {
            RbContactConstraintPoint& ccp = c.points[j];
            ccp.normalImpulse *= step.dtRatio;
            ccp.tangentImpulse *= step.dtRatio;
            const double pn = ccp.normalImpulse, pt = ccp.tangentImpulse;
            // P = pn * n + pt * t with t = (ny, -nx); cross(r, P) = pn * rn + pt * rt.
            const double px = pn * nx + pt * ny, py = pn * ny - pt * nx;
            velA.v.x -= c.invMassA * px;
            velA.v.y -= c.invMassA * py;
            velA.w -= c.invIA * (pn * ccp.rnA + pt * ccp.rtA);
            velB.v.x += c.invMassB * px;
            velB.v.y += c.invMassB * py;
            velB.w += c.invIB * (pn * ccp.rnB + pt * ccp.rtB);
        }
    }
}

void RbContactSolver::solveVelocityConstraints()
{
    // The relative velocity at a point along a unit direction d is (vB - vA).d + wB * cross(rB, d)
    // - wA * cross(rA, d); the cross products are fixed for the step and kept in the points.
    for (int i = 0; i < m_constraintCount; ++i) {
        RbContactConstraint& c = m_constraints[static_cast<size_t>(i)];
        Velocity& velA = m_velocities[static_cast<size_t>(c.indexA)];
        Velocity& velB = m_velocities[static_cast<size_t>(c.indexB)];
        double vAx = velA.v.x, vAy = velA.v.y, wA = velA.w;
        double vBx = velB.v.x, vBy = velB.v.y, wB = velB.w;
        const double imA = c.invMassA, iIA = c.invIA;
        const double imB = c.invMassB, iIB = c.invIB;
        const double nx = c.normal.x, ny = c.normal.y;
        const double tx = ny, ty = -nx;
        const double friction = c.friction;
        const int pointCount = c.pointCount;

        // Friction first, bounded by this iteration's starting normal impulse.
        for (int j = 0; j < pointCount; ++j) {
            RbContactConstraintPoint& ccp = c.points[j];
            const double vt = (vBx - vAx) * tx + (vBy - vAy) * ty + wB * ccp.rtB - wA * ccp.rtA;
            const double maxFriction = friction * ccp.normalImpulse;
            const double newImpulse =
                RbMath::clamp(ccp.tangentImpulse - ccp.tangentMass * vt, -maxFriction, maxFriction);
            const double lambda = newImpulse - ccp.tangentImpulse;
            const double px = lambda * tx, py = lambda * ty;
            vAx -= imA * px;
            vAy -= imA * py;
            wA -= iIA * lambda * ccp.rtA;
            vBx += imB * px;
            vBy += imB * py;
            wB += iIB * lambda * ccp.rtB;
            ccp.tangentImpulse = newImpulse;
        }

        if (pointCount == 1) {
            RbContactConstraintPoint& ccp = c.points[0];
            const double vn = (vBx - vAx) * nx + (vBy - vAy) * ny + wB * ccp.rnB - wA * ccp.rnA;
            double newImpulse = ccp.normalImpulse - ccp.normalMass * (vn - ccp.velocityBias);
            if (!(newImpulse > 0.0))
                newImpulse = 0.0;
            const double lambda = newImpulse - ccp.normalImpulse;
            const double px = lambda * nx, py = lambda * ny;
            vAx -= imA * px;
            vAy -= imA * py;
            wA -= iIA * lambda * ccp.rnA;
            vBx += imB * px;
            vBy += imB * py;
            wB += iIB * lambda * ccp.rnB;
            ccp.normalImpulse = newImpulse;
        } else {
            // Both points at once: find x >= 0 with the relative normal velocities meeting their
            // biases, trying the four cases of the complementarity problem in turn.
            RbContactConstraintPoint& cp1 = c.points[0];
            RbContactConstraintPoint& cp2 = c.points[1];
            const double a1 = cp1.normalImpulse, a2 = cp2.normalImpulse;
            const double dvn = (vBx - vAx) * nx + (vBy - vAy) * ny;
            const double vn1 = dvn + wB * cp1.rnB - wA * cp1.rnA;
            const double vn2 = dvn + wB * cp2.rnB - wA * cp2.rnA;
            const RbMat22& K = c.K;
            const RbMat22& M = c.normalMass;
            const double b1 = vn1 - cp1.velocityBias - (K.col1.x * a1 + K.col2.x * a2);
            const double b2 = vn2 - cp2.velocityBias - (K.col1.y * a1 + K.col2.y * a2);

            double x1 = -(M.col1.x * b1 + M.col2.x * b2);
            double x2 = -(M.col1.y * b1 + M.col2.y * b2);
            bool accepted = true;
            if (!(x1 >= 0.0 && x2 >= 0.0)) {
                x1 = -cp1.normalMass * b1;
                x2 = 0.0;
                if (!(x1 >= 0.0 && K.col1.y * x1 + b2 >= 0.0)) {
                    x1 = 0.0;
                    x2 = -cp2.normalMass * b2;
                    if (!(x2 >= 0.0 && K.col2.x * x2 + b1 >= 0.0)) {
                        x1 = 0.0;
                        x2 = 0.0;
                        accepted = b1 >= 0.0 && b2 >= 0.0;
                    }
                }
            }
            if (accepted) {
                const double d1 = x1 - a1, d2 = x2 - a2;
                const double d = d1 + d2;
                vAx -= imA * d * nx;
                vAy -= imA * d * ny;
                wA -= iIA * (d1 * cp1.rnA + d2 * cp2.rnA);
                vBx += imB * d * nx;
                vBy += imB * d * ny;
                wB += iIB * (d1 * cp1.rnB + d2 * cp2.rnB);
                cp1.normalImpulse = x1;
                cp2.normalImpulse = x2;
            }
        }

        velA.v.x = vAx;
        velA.v.y = vAy;
        velA.w = wA;
        velB.v.x = vBx;
        velB.v.y = vBy;
        velB.w = wB;
    }
}

void RbContactSolver::finalizeVelocityConstraints()
{
    for (int i = 0; i < m_constraintCount; ++i) {
        const RbContactConstraint& c = m_constraints[static_cast<size_t>(i)];
        RbManifold* m = c.manifold;
        for (int j = 0; j < c.pointCount; ++j) {
            m->m_points[j].m_normalImpulse = c.points[j].normalImpulse;
            m->m_points[j].m_tangentImpulse = c.points[j].tangentImpulse;
        }
    }
}

bool RbContactSolver::solvePositionConstraints(double baumgarte)
{
    double minSeparation = 0.0;
    RbPositionSolverManifold psm;
    for (int i = 0; i < m_constraintCount; ++i) {
        const RbContactConstraint& c = m_constraints[static_cast<size_t>(i)];
        RbBody* bodyA = c.bodyA;
        RbBody* bodyB = c.bodyB;
        const double mA = bodyA->m_mass, imA = bodyA->m_invMass, iIA = bodyA->m_invI;
        const double mB = bodyB->m_mass, imB = bodyB->m_invMass, iIB = bodyB->m_invI;

        psm.initialize(c);
        const RbVec2 n = psm.m_normal;
        bool moved = false;
        for (int j = 0; j < c.pointCount; ++j) {
            const RbContactConstraintPoint& ccp = c.points[j];
            const RbVec2 point = psm.m_points[j];
            const double separation = psm.m_separations[j];
            const RbVec2 rA = point - bodyA->m_sweep.c;
            const RbVec2 rB = point - bodyB->m_sweep.c;
            minSeparation = RbMath::min(minSeparation, separation);

            const double C = RbMath::clamp(baumgarte * (separation + RbSettings::rb_linearSlop),
                                           -RbSettings::rb_maxLinearCorrection, 0.0);
            const double impulse = -ccp.equalizedMass * C;
            if (impulse == 0.0)
                continue;
            const RbVec2 P = impulse * n;
            moved = true;

            bodyA->m_sweep.c -= (imA * mA) * P;
            bodyA->m_sweep.a -= iIA * mA * cross(rA, P);
            bodyB->m_sweep.c += (imB * mB) * P;
            bodyB->m_sweep.a += iIB * mB * cross(rB, P);
        }
        // The points of one constraint use the centres, not the transforms, so the transforms
        // follow once per constraint; bodies without mass never move.
        if (moved) {
            if (imA != 0.0)
                bodyA->synchronizeTransform();
            if (imB != 0.0)
                bodyB->synchronizeTransform();
        }
    }
    return minSeparation > -1.5 * RbSettings::rb_linearSlop;
}

} // namespace kestrum::physics
