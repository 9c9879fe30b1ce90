#pragma once
// The core manager that spawns one-shot particle effects by key ("BlockRemove",
// "BoxCompleted"): a copy of the registered template at a world pose, optionally tinted,
// started, and destroyed once its longest-living particles have died. Every play writes a
// "particle" trace event with the key.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/particles/Gradient.h"
#include "game/core/ICoreSystemManager.h"

namespace engine {
class GameObject;
class ParticleTemplate;
} // namespace engine

class ParticleManager : public engine::Component, public ICoreSystemManager {
public:
    struct ParticleEntry {
        std::string key;
        std::shared_ptr<const engine::ParticleTemplate> templateObject; // the effect's template
    };

    void Init() override;
    void Play(const std::string& key, const glm::vec3& position);
    void Play(const std::string& key, const glm::vec3& position, const glm::quat& rotation);
    void Play(const std::string& key, const glm::vec3& position, const glm::vec4& color, bool preserveAlpha = true);
    void Play(const std::string& key, const glm::vec3& position, const glm::quat& rotation, const glm::vec4& color,
        bool preserveAlpha = true);

    static void ApplyStartColorToHierarchy(engine::GameObject& root, const glm::vec4& tint, bool preserveAlpha);
    static float ExtractAlpha(const engine::MinMaxGradient& startColor);
    // Seconds until every particle of the tree has died: max over systems (active or not) of
    // duration + longest start lifetime + 0.1, at least 0.1.
    static float GetLongestLifetime(engine::GameObject& root);

    // Configuration (set by the scene).
    std::vector<ParticleEntry> particleTemplates;

private:
    void Spawn(const std::string& key, const glm::vec3& position, const glm::quat& rotation, const glm::vec4* tint,
        bool preserveAlpha);

    std::map<std::string, std::shared_ptr<const engine::ParticleTemplate>> m_ParticleDict;
};
