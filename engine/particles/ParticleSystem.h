#pragma once
// A CPU particle system on a game object, drawn as camera-facing quads.
//
// Configuration is the public module structs (main, emission, shape, ...), set before Play or
// between plays; changes while playing apply to particles emitted from then on.
//
// Time: the system is stepped once a frame in the Simulation phase by scaled game time, so it
// halts at time scale 0. Its clock runs from 0 to main.duration; a looping system starts over,
// a one-shot one stops emitting at the end and stays playing until its last particle died.
// Within a step, bursts whose time falls in [t, t + dt) fire and the rate adds its share;
// particles are born at age 0 and age from the next step on. A particle dies in the first step
// in which its age reaches its lifetime.
//
// Child systems are the ParticleSystem components of descendant objects, active or not; the
// withChildren operations reach them too. Each system simulates on its own.
//
// Shapes emit along the object's local up axis (+y): a cone opens around +y, a hemisphere is
// the +y half.

#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/gfx/Renderer.h"
#include "engine/particles/Gradient.h"
#include "engine/particles/MinMaxCurve.h"

namespace engine {

class GameObject;

enum class SimulationSpace { Local, World };

struct MainModule {
    float duration = 1.0f; // seconds of one cycle (> 0)
    bool loop = false;
    MinMaxCurve startLifetime { 1.0f }; // seconds
    MinMaxCurve startSpeed { 1.0f }; // units per second, along the shape's direction
    MinMaxCurve startSize { 0.1f }; // quad edge in world units
    MinMaxCurve startRotation { 0.0f }; // degrees about the view axis
    MinMaxGradient startColor;
    float gravityModifier = 0.0f; // times 9.81 units/s² downwards (world -y)
    float drag = 0.0f; // velocity lost per second, as a fraction (0 … )
    int maxParticles = 1000; // emission beyond this many live particles is dropped
    bool playOnAwake = true; // Play() when enabled
    SimulationSpace simulationSpace = SimulationSpace::Local;
};

struct Burst {
    float time = 0.0f; // seconds into the cycle
    MinMaxCurve count { 10.0f }; // particles per firing, rounded to the nearest integer
    int cycles = 1; // firings per cycle; 0: repeat until the cycle ends
    float interval = 0.0f; // seconds between firings (> 0 when cycles != 1)
};

struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 0.0f; // particles per second
    std::vector<Burst> bursts;
};

struct ShapeModule {
    enum class Shape { Sphere, Hemisphere, Cone, Box };
    bool enabled = true;
    Shape shape = Shape::Cone;
    float radius = 0.5f; // sphere, hemisphere, cone base
    float radiusThickness = 1.0f; // 1: from the whole volume, 0: from the surface only
    float angle = 25.0f; // cone half-angle in degrees
    glm::vec3 boxSize { 1.0f }; // box edges; box particles fly along +y
};

struct SizeOverLifetimeModule {
    bool enabled = false;
    AnimationCurve size; // multiplier over normalized age
};

struct ColorOverLifetimeModule {
    bool enabled = false;
    Gradient color; // multiplies the start colour over normalized age
};

struct RotationOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve angularVelocity { 0.0f }; // degrees per second, picked per particle
};

struct Particle {
    glm::vec3 position { 0.0f }; // in the simulation space
    glm::vec3 velocity { 0.0f };
    glm::vec4 startColor { 1.0f };
    float startSize = 1.0f;
    float rotation = 0.0f; // degrees
    float angularVelocity = 0.0f; // degrees per second
    float age = 0.0f; // seconds
    float lifetime = 1.0f; // seconds
};

class ParticleSystem : public Component {
public:
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    ParticleSystem();
    ~ParticleSystem() override;

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    SizeOverLifetimeModule sizeOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    RotationOverLifetimeModule rotationOverLifetime;

    // Starts from cycle time 0 unless already playing. Live particles of an earlier play stay.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Runs the simulation by seconds at once (as frames would), for tests and warm starts.
    void Simulate(float seconds, bool withChildren = true);

    // Playing: started and not stopped, and either emitting or with live particles left.
    // After Stop the system is not playing, but its live particles go on to the end of their
    // lives unless cleared.
    bool IsPlaying() const { return m_Playing; }
    bool IsEmitting() const { return m_Playing && m_Emitting; }
    // Live particles, or more to come; with children, over the whole tree.
    bool IsAlive(bool withChildren = true) const;
    std::size_t ParticleCount() const { return m_Particles.size(); }
    // Seconds into the current cycle.
    float Time() const { return m_Time; }
    const std::vector<Particle>& Particles() const { return m_Particles; }

    // Seconds one play can last: duration plus the largest start lifetime.
    float LongestLifetime() const;
    // The largest LongestLifetime over root and its descendants (active or not); 0 without
    // any system.
    static float LongestLifetime(const GameObject& root);

    // Seeds the per-system random source (emission picks). Systems are seeded from the
    // engine's random source when created, so seeded runs repeat.
    void SetRandomSeed(std::uint32_t seed) { m_Random.seed(seed); }

    // Appends every live particle as drawn this frame: world position, size and colour after
    // the over-lifetime modules.
    void CollectBillboards(std::vector<BillboardInstance>& out) const;

    // One simulation step of dt game seconds (the frame hook calls it; so does Simulate).
    void Step(float dt);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<ParticleSystem*> Tree(bool withChildren) const;
    void EmitSegment(float from, float to, bool closedEnd);
    void Emit(int count, float normalizedTime);
    void Integrate(float dt);
    float Random01();
    glm::vec3 RandomUnitVector();

    std::vector<Particle> m_Particles;
    std::mt19937 m_Random;
    float m_Time = 0.0f;
    float m_RateAccumulator = 0.0f;
    bool m_Playing = false;
    bool m_Emitting = false;
    bool m_Registered = false;
};

} // namespace engine
