#pragma once
// Particle effects as data: a tree of objects, each optionally carrying a particle system,
// read from content/particles/*.json and copied into a scene on demand.
//
// File format (unknown keys are refused, so a typo is caught):
//   { "name": "BoxCompleted", "position": [x, y, z], "rotation": [x, y, z] (degrees),
//     "system": { "main": {...}, "emission": {...}, "shape": {...},
//                 "sizeOverLifetime": {...}, "colorOverLifetime": {...},
//                 "rotationOverLifetime": {...} },
//     "children": [ <the same again> ] }
// Everything but "name" may be left out. Values:
//   scalar curve   a number (constant) or [min, max] (random between two constants)
//   colour         [r, g, b] or [r, g, b, a], each 0 … 1
//   gradient       { "colorKeys": [{"time": t, "color": [r, g, b]}],
//                    "alphaKeys": [{"time": t, "alpha": a}] }
//   start colour   a colour, or { "mode": "Color" | "Gradient" | "TwoColors" | "TwoGradients"
//                  | "RandomColor", "color", "colorMin", "colorMax", "gradient",
//                  "gradientMin", "gradientMax" }
//   main           duration, loop, startLifetime, startSpeed, startSize, startRotation,
//                  startColor, gravityModifier, drag, maxParticles, playOnAwake,
//                  simulationSpace ("Local" | "World")
//   emission       enabled, rateOverTime, bursts: [{ time, count, cycles, interval }]
//   shape          enabled, shape ("Sphere" | "Hemisphere" | "Cone" | "Box"), radius,
//                  radiusThickness, angle, boxSize
//   sizeOverLifetime      enabled, size: [[t, v], ...]
//   colorOverLifetime     enabled, color: gradient
//   rotationOverLifetime  enabled, angularVelocity: scalar curve
// Numbers are finite and fit their type; maxParticles lies in 0 ... MAX_PARTICLES (it also
// bounds what a burst's count can emit).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/particles/ParticleSystem.h"

namespace engine {

constexpr int MAX_PARTICLES = 100000;

class GameObject;
class Scene;
class Transform;

// The configurable part of a ParticleSystem.
struct ParticleSystemSettings {
    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    SizeOverLifetimeModule sizeOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    RotationOverLifetimeModule rotationOverLifetime;

    void ApplyTo(ParticleSystem& system) const;
};

class ParticleTemplate {
public:
    struct Node {
        std::string name;
        glm::vec3 localPosition { 0.0f };
        glm::vec3 localEulerAngles { 0.0f }; // degrees
        std::optional<ParticleSystemSettings> system;
        std::vector<Node> children;
    };

    // nullptr, after one error naming the file and the field, when the file is missing or bad.
    static std::shared_ptr<const ParticleTemplate> Load(const std::filesystem::path& path);
    // The same from text; sourceName stands for the file in messages.
    static std::shared_ptr<const ParticleTemplate> Parse(std::string_view json, std::string_view sourceName);

    const std::string& Name() const { return m_Root.name; }
    const Node& Root() const { return m_Root; }
    // The largest duration + start lifetime over the tree's systems (0 without any).
    float LongestLifetime() const;

    // Builds a copy at a world pose (the root's position and rotation in the file offset it), at the root or under
    // parent, inside one Scene::Batch so every system is configured before it wakes. Returns the copy's root object.
    // Systems with playOnAwake start when the batch ends; the caller may also Play() the root.
    GameObject& Instantiate(Scene& scene, Transform* parent, const glm::vec3& position,
        const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) const;

    explicit ParticleTemplate(Node root)
        : m_Root(std::move(root))
    { }

private:
    Node m_Root;
};

} // namespace engine
