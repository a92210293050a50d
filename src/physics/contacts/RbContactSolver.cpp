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
            ccp.normalMass = 1.0 / (imA + imB + iIA * rnA * rnA + iIB * rnB * rnB);
            ccp.equalizedMass = 1.0 / (mA * imA + mB * imB + mA * iIA * rnA * rnA + mB * iIB * rnB * rnB);
            const double rtA = cross(ccp.rA, t), rtB = cross(ccp.rB, t);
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
        RbBody* bodyA = c.bodyA;
        RbBody* bodyB = c.bodyB;
        const double imA = bodyA->m_invMass, iIA = bodyA->m_invI;
        const double imB = bodyB->m_invMass, iIB = bodyB->m_invI;
        const RbVec2 n = c.normal;
        const RbVec2 t{n.y, -n.x};
        for (int j = 0; j < c.pointCount; ++j) {
            RbContactConstraintPoint& ccp = c.points[j];
            ccp.normalImpulse *= step.dtRatio;
            ccp.tangentImpulse *= step.dtRatio;
            const RbVec2 P = ccp.normalImpulse * n + ccp.tangentImpulse * t;
            bodyA->m_linearVelocity -= imA * P;
            bodyA->m_angularVelocity -= iIA * cross(ccp.rA, P);
            bodyB->m_linearVelocity += imB * P;
            bodyB->m_angularVelocity += iIB * cross(ccp.rB, P);
        }
    }
}

void RbContactSolver::solveVelocityConstraints()
{
    for (int i = 0; i < m_constraintCount; ++i) {
        RbContactConstraint& c = m_constraints[static_cast<size_t>(i)];
        RbBody* bodyA = c.bodyA;
        RbBody* bodyB = c.bodyB;
        double wA = bodyA->m_angularVelocity;
        double wB = bodyB->m_angularVelocity;
        RbVec2 vA = bodyA->m_linearVelocity;
        RbVec2 vB = bodyB->m_linearVelocity;
        const double imA = bodyA->m_invMass, iIA = bodyA->m_invI;
        const double imB = bodyB->m_invMass, iIB = bodyB->m_invI;
        const RbVec2 n = c.normal;
        const RbVec2 t{n.y, -n.x};
        const double friction = c.friction;

        // Friction first, bounded by this iteration's starting normal impulse.
        for (int j = 0; j < c.pointCount; ++j) {
            RbContactConstraintPoint& ccp = c.points[j];
            const RbVec2 dv = vB + crossSV(wB, ccp.rB) - vA - crossSV(wA, ccp.rA);
            const double vt = RbMath::dot(dv, t);
            const double maxFriction = friction * ccp.normalImpulse;
            const double newImpulse =
                RbMath::clamp(ccp.tangentImpulse - ccp.tangentMass * vt, -maxFriction, maxFriction);
            const double lambda = newImpulse - ccp.tangentImpulse;
            const RbVec2 P = lambda * t;
            vA -= imA * P;
            wA -= iIA * cross(ccp.rA, P);
            vB += imB * P;
            wB += iIB * cross(ccp.rB, P);
            ccp.tangentImpulse = newImpulse;
        }

        if (c.pointCount == 1) {
            RbContactConstraintPoint& ccp = c.points[0];
            const RbVec2 dv = vB + crossSV(wB, ccp.rB) - vA - crossSV(wA, ccp.rA);
            const double vn = RbMath::dot(dv, n);
            double newImpulse = ccp.normalImpulse - ccp.normalMass * (vn - ccp.velocityBias);
            if (!(newImpulse > 0.0))
                newImpulse = 0.0;
            const double lambda = newImpulse - ccp.normalImpulse;
            const RbVec2 P = lambda * n;
            vA -= imA * P;
            wA -= iIA * cross(ccp.rA, P);
            vB += imB * P;
            wB += iIB * cross(ccp.rB, P);
            ccp.normalImpulse = newImpulse;
        } else {
            RbContactConstraintPoint& cp1 = c.points[0];
            RbContactConstraintPoint& cp2 = c.points[1];
            const double a1 = cp1.normalImpulse, a2 = cp2.normalImpulse;
            const RbVec2 dv1 = vB + crossSV(wB, cp1.rB) - vA - crossSV(wA, cp1.rA);
            const RbVec2 dv2 = vB + crossSV(wB, cp2.rB) - vA - crossSV(wA, cp2.rA);
            double b1 = RbMath::dot(dv1, n) - cp1.velocityBias;
            double b2 = RbMath::dot(dv2, n) - cp2.velocityBias;
            const RbMat22& K = c.K;
            const RbMat22& M = c.normalMass;
            b1 -= K.col1.x * a1 + K.col2.x * a2;
            b2 -= K.col1.y * a1 + K.col2.y * a2;

            double x1 = 0.0, x2 = 0.0;
            bool accepted = true;
            x1 = -(M.col1.x * b1 + M.col2.x * b2);
            x2 = -(M.col1.y * b1 + M.col2.y * b2);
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
                const RbVec2 P1 = d1 * n, P2 = d2 * n;
                vA -= imA * (P1 + P2);
                wA -= iIA * (cross(cp1.rA, P1) + cross(cp2.rA, P2));
                vB += imB * (P1 + P2);
                wB += iIB * (cross(cp1.rB, P1) + cross(cp2.rB, P2));
                cp1.normalImpulse = x1;
                cp2.normalImpulse = x2;
            }
        }

        bodyA->m_linearVelocity = vA;
        bodyA->m_angularVelocity = wA;
        bodyB->m_linearVelocity = vB;
        bodyB->m_angularVelocity = wB;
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
            const RbVec2 P = impulse * n;

            bodyA->m_sweep.c -= (imA * mA) * P;
            bodyA->m_sweep.a -= iIA * mA * cross(rA, P);
            bodyA->synchronizeTransform();
            bodyB->m_sweep.c += (imB * mB) * P;
            bodyB->m_sweep.a += iIB * mB * cross(rB, P);
            bodyB->synchronizeTransform();
        }
    }
    return minSeparation > -1.5 * RbSettings::rb_linearSlop;
}

} // namespace kestrum::physics
