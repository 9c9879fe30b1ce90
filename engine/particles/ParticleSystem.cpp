/*
 * Simulates and emits particles on the CPU. Step drives a system: Integrate first ages, removes
 * and moves the existing particles, then EmitSegment turns the stretch of cycle time just passed
 * into rate and burst counts, and Emit creates the particles. Play must come first, because Step
 * does nothing for a stopped system without particles. m_Playing and m_Emitting are separate, so
 * that a one-shot system can finish emitting and still count as playing while particles live.
 * CollectBillboards reads the result without changing it.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleWorld.h"

namespace engine {

namespace {
constexpr float GRAVITY = 9.81f;
// Longest step Simulate takes at once, as a 60 Hz frame would.
constexpr float SIMULATE_STEP = 1.0f / 60.0f;
} // namespace

ParticleSystem::ParticleSystem()
    : m_Random(static_cast<std::uint32_t>(Random::Generator()()))
{ }

ParticleSystem::~ParticleSystem()
{
    if (m_Registered && Engine::Exists()) {
        if (auto* world = Engine::Get().FindService<ParticleWorld>()) {
            world->Unregister(*this);
        }
    }
}

void ParticleSystem::Awake()
{ }

// Play(false) leaves the children alone, as each child system checks its own playOnAwake in its
// own OnEnable.
void ParticleSystem::OnEnable()
{
    Engine::Get().Service<ParticleWorld>().Register(*this);
    m_Registered = true;
    if (main.playOnAwake) {
        Play(false);
    }
}

// Particles, clock and m_Playing are kept, so a system disabled while playing is not restarted by
// the Play call in OnEnable.
void ParticleSystem::OnDisable()
{
    if (auto* world = Engine::Get().FindService<ParticleWorld>()) {
        world->Unregister(*this);
    }
    m_Registered = false;
}

std::vector<ParticleSystem*> ParticleSystem::Tree(bool withChildren) const
{
    if (!withChildren) {
        return { const_cast<ParticleSystem*>(this) };
    }
    return gameObject().GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren)
{
    for (ParticleSystem* s : Tree(withChildren)) {
        // A one-shot system that has finished emitting still counts as playing while particles
        // live, so Play has no effect on it until the last one has died.
        if (!s->m_Playing) {
            s->m_Playing = true;
            s->m_Emitting = true;
            s->m_Time = 0.0f;
            s->m_RateAccumulator = 0.0f;
        }
    }
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior)
{
    for (ParticleSystem* s : Tree(withChildren)) {
        s->m_Playing = false;
        s->m_Emitting = false;
        if (behavior == StopBehavior::StopEmittingAndClear) {
            s->m_Particles.clear();
        }
    }
}

void ParticleSystem::Clear(bool withChildren)
{
    for (ParticleSystem* s : Tree(withChildren)) {
        s->m_Particles.clear();
    }
}

// Splits the time into frame-sized steps with a shorter last one: 0.04 s runs as two steps of 1/60
// s and one of about 0.0067 s.
void ParticleSystem::Simulate(float seconds, bool withChildren)
{
    for (ParticleSystem* s : Tree(withChildren)) {
        for (float left = seconds; left > 0.0f; left -= SIMULATE_STEP) {
            s->Step(std::min(left, SIMULATE_STEP));
        }
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const
{
    for (const ParticleSystem* s : Tree(withChildren)) {
        if (s->m_Playing || !s->m_Particles.empty()) {
            return true;
        }
    }
    return false;
}

// A particle born at the very end of the cycle can still live the largest start lifetime: duration
// 2 with lifetimes 1 to 3 gives 5.
float ParticleSystem::LongestLifetime() const
{
    return main.duration + main.startLifetime.Max();
}

float ParticleSystem::LongestLifetime(const GameObject& root)
{
    float longest = 0.0f;
    for (const ParticleSystem* s : root.GetComponentsInChildren<ParticleSystem>(true)) {
        longest = std::max(longest, s->LongestLifetime());
    }
    return longest;
}

float ParticleSystem::Random01()
{
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(m_Random);
}

// A uniform height and a uniform angle give evenly spread directions, since slices of equal height
// cut equal areas from a sphere. Height 0.6 gives a ring of radius 0.8.
glm::vec3 ParticleSystem::RandomUnitVector()
{
    const float z = 2.0f * Random01() - 1.0f;
    const float phi = glm::two_pi<float>() * Random01();
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return { r * std::cos(phi), z, r * std::sin(phi) };
}

void ParticleSystem::Step(float dt)
{
    if (dt <= 0.0f || (!m_Playing && m_Particles.empty())) {
        return;
    }
    // Must precede emission, or the new particles would age and move in the step that creates
    // them.
    Integrate(dt);
    if (m_Playing && m_Emitting) {
        // The floor keeps the loop below finite when duration is 0.
        const float duration = std::max(main.duration, 1e-4f);
        float from = m_Time;
        float to = m_Time + dt;
        if (main.loop) {
            // With duration 1, m_Time 0.9 and dt 0.3, this emits for 0.9 to 1, then the call after
            // the loop covers 0 to 0.2.
            while (to >= duration) {
                EmitSegment(from, duration, false);
                from = 0.0f;
                to -= duration;
            }
            EmitSegment(from, to, false);
            m_Time = to;
        } else if (to >= duration) {
            // The closed end lets a burst timed exactly at duration fire, as no later segment
            // would start there.
            EmitSegment(from, duration, true);
            m_Time = duration;
            m_Emitting = false;
        } else {
            EmitSegment(from, to, false);
            m_Time = to;
        }
    }
    if (m_Playing && !m_Emitting && m_Particles.empty()) {
        m_Playing = false;
    }
}

void ParticleSystem::Integrate(float dt)
{
    std::erase_if(m_Particles, [dt](Particle& p) {
        p.age += dt;
        return p.age >= p.lifetime;
    });
    if (m_Particles.empty()) {
        return;
    }
    glm::vec3 gravity(0.0f, -GRAVITY * main.gravityModifier, 0.0f);
    if (main.simulationSpace == SimulationSpace::Local) {
        gravity = transform().InverseTransformDirection(gravity);
    }
    // The clamp makes strong drag stop a particle rather than reverse it: drag 90 at dt 1/60 gives
    // -0.5, which becomes 0.
    const float keep = std::max(0.0f, 1.0f - main.drag * dt);
    for (Particle& p : m_Particles) {
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
}

void ParticleSystem::EmitSegment(float from, float to, bool closedEnd)
{
    if (!emission.enabled || to < from) {
        return;
    }
    const float duration = std::max(main.duration, 1e-4f);
    // The fraction carries over to later steps: 30 per second at 1/60 s adds 0.5, so every second
    // step emits one particle.
    m_RateAccumulator += std::max(0.0f, emission.rateOverTime) * (to - from);
    if (m_RateAccumulator >= 1.0f) {
        const int n = static_cast<int>(m_RateAccumulator);
        m_RateAccumulator -= static_cast<float>(n);
        Emit(n, to / duration);
    }
    for (const Burst& b : emission.bursts) {
        // Without an interval every firing would fall at the same time, and cycles == 0 would
        // never leave the loop.
        const bool repeats = b.cycles != 1 && b.interval > 0.0f;
        // Firings are counted from the start of the cycle in each segment, and those before from
        // are passed over. The start is inclusive and the end normally exclusive, so a firing on
        // the boundary between two steps happens once.
        for (int k = 0; b.cycles == 0 || k < b.cycles; ++k) {
            const float at = b.time + static_cast<float>(k) * b.interval;
            if (at > duration || at > to || (at == to && !closedEnd)) {
                break;
            }
            if (at >= from) {
                Emit(static_cast<int>(std::lround(b.count.Evaluate(Random01()))), at / duration);
            }
            if (!repeats) {
                break;
            }
        }
    }
}

void ParticleSystem::Emit(int count, float normalizedTime)
{
    count = std::min(count, main.maxParticles - static_cast<int>(m_Particles.size()));
    if (count <= 0) {
        return;
    }
    const bool world = main.simulationSpace == SimulationSpace::World;
    for (int i = 0; i < count; ++i) {
        glm::vec3 position(0.0f);
        glm::vec3 direction(0.0f, 1.0f, 0.0f);
        if (shape.enabled) {
            const float thickness = std::clamp(shape.radiusThickness, 0.0f, 1.0f);
            switch (shape.shape) {
            case ShapeModule::Shape::Sphere:
            case ShapeModule::Shape::Hemisphere: {
                direction = RandomUnitVector();
                if (shape.shape == ShapeModule::Shape::Hemisphere) {
                    direction.y = std::fabs(direction.y);
                }
                // Uniform in the shell between (1 - thickness) and 1 of the radius.
                const float inner = std::pow(1.0f - thickness, 3.0f);
                // Volume grows with the cube of the radius, hence the cube root. Thickness 0.5
                // gives inner 0.125, whose cube root puts the innermost particles at half the
                // radius.
                position = direction * shape.radius * std::cbrt(inner + (1.0f - inner) * Random01());
                break;
            }
            case ShapeModule::Shape::Cone: {
                // Squares, because area on a disc grows with the square of the radius.
                const float inner = (1.0f - thickness) * (1.0f - thickness);
                const float rho = std::sqrt(inner + (1.0f - inner) * Random01());
                const float phi = glm::two_pi<float>() * Random01();
                const glm::vec2 around(std::cos(phi), std::sin(phi));
                position = glm::vec3(around.x, 0.0f, around.y) * (rho * shape.radius);
                // Directions fan out with the distance from the axis, up to the cone's angle.
                const float theta = glm::radians(std::clamp(shape.angle, 0.0f, 90.0f)) * rho;
                direction = { std::sin(theta) * around.x, std::cos(theta), std::sin(theta) * around.y };
                break;
            }
            case ShapeModule::Shape::Box:
                position = (glm::vec3(Random01(), Random01(), Random01()) - 0.5f) * shape.boxSize;
                break;
            }
        }
        Particle p;
        p.velocity = direction * main.startSpeed.Evaluate(Random01());
        p.position = position;
        // World-space particles are converted once at birth and no longer follow the object; local
        // ones go through the object's matrix each time they are collected.
        if (world) {
            p.position = transform().TransformPoint(position);
            p.velocity = transform().TransformDirection(p.velocity);
        }
        p.lifetime = main.startLifetime.Evaluate(Random01());
        p.startSize = main.startSize.Evaluate(Random01());
        p.rotation = main.startRotation.Evaluate(Random01());
        p.startColor = main.startColor.Evaluate(normalizedTime, Random01());
        if (rotationOverLifetime.enabled) {
            p.angularVelocity = rotationOverLifetime.angularVelocity.Evaluate(Random01());
        }
        if (p.lifetime > 0.0f) {
            m_Particles.push_back(p);
        }
    }
}

void ParticleSystem::CollectBillboards(std::vector<BillboardInstance>& out) const
{
    const bool world = main.simulationSpace == SimulationSpace::World;
    const glm::mat4 toWorld = world ? glm::mat4(1.0f) : transform().LocalToWorldMatrix();
    for (const Particle& p : m_Particles) {
        const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        BillboardInstance b;
        b.position = world ? p.position : glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
        b.size = p.startSize * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(t) : 1.0f);
        b.rotation = glm::radians(p.rotation);
        b.color = p.startColor * (colorOverLifetime.enabled ? colorOverLifetime.color.Evaluate(t) : glm::vec4(1.0f));
        out.push_back(b);
    }
}

} // namespace engine
