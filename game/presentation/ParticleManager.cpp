/*
 * Turns a key and a pose into a short-lived copy of a registered template. Init fills the lookup
 * from the configured list and must run before the first Play, or every key is reported as not
 * found. The Play overloads differ only in the rotation and tint they hand to Spawn, which copies,
 * tints, starts and schedules the destruction in that order.
 */
#include "game/presentation/ParticleManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleTemplate.h"

namespace {
constexpr float LIFETIME_MARGIN = 0.1f;

// Takes the larger constant of a range, in whichever order the two were set; every other mode is
// read from `constant` alone.
float MaxStartLifetime(const engine::MinMaxCurve& c)
{
    return c.mode == engine::MinMaxCurve::Mode::TwoConstants ? std::max(c.constantMin, c.constantMax) : c.constant;
}
} // namespace

void ParticleManager::Init()
{
    m_ParticleDict.clear();
    for (const auto& entry : particleTemplates) {
        // The first usable entry of a key wins: one without a template does not claim its key, so
        // a later entry can still fill it.
        if (entry.templateObject && !m_ParticleDict.contains(entry.key)) {
            m_ParticleDict.emplace(entry.key, entry.templateObject);
        }
    }
}

void ParticleManager::Play(const std::string& key, const glm::vec3& position)
{
    // glm::quat takes w first, so this is the identity rotation. With a null tint the template's
    // colours stay and the last argument has no effect.
    Spawn(key, position, glm::quat(1, 0, 0, 0), nullptr, true);
}

void ParticleManager::Play(const std::string& key, const glm::vec3& position, const glm::quat& rotation)
{
    Spawn(key, position, rotation, nullptr, true);
}

void ParticleManager::Play(
    const std::string& key, const glm::vec3& position, const glm::vec4& color, bool preserveAlpha)
{
    Spawn(key, position, glm::quat(1, 0, 0, 0), &color, preserveAlpha);
}

void ParticleManager::Play(const std::string& key, const glm::vec3& position, const glm::quat& rotation,
    const glm::vec4& color, bool preserveAlpha)
{
    Spawn(key, position, rotation, &color, preserveAlpha);
}

void ParticleManager::Spawn(const std::string& key, const glm::vec3& position, const glm::quat& rotation,
    const glm::vec4* tint, bool preserveAlpha)
{
    auto it = m_ParticleDict.find(key);
    if (it == m_ParticleDict.end()) {
        engine::Log::Warning("Particle with key '" + key + "' not found!");
        return;
    }
    engine::GameObject& copy = it->second->Instantiate(gameObject().GetScene(), nullptr, position, rotation);
    // The tint goes in before Play, so that particles started by that call already take the new
    // colour.
    if (tint) {
        ApplyStartColorToHierarchy(copy, *tint, preserveAlpha);
    }
    if (auto* system = copy.GetComponent<engine::ParticleSystem>()) {
        system->Play(true);
    }
    engine::Trace::Emit("particle", { { "key", key } });
    engine::Destroy(copy, GetLongestLifetime(copy));
}

void ParticleManager::ApplyStartColorToHierarchy(engine::GameObject& root, const glm::vec4& tint, bool preserveAlpha)
{
    for (auto* system : root.GetComponentsInChildren<engine::ParticleSystem>(true)) {
        // The old alpha has to be read before the next line replaces startColor with one plain
        // colour. A range with alphas 0.2 and 0.6 becomes the tint's rgb at alpha 0.6 when alpha
        // is preserved.
        const float alpha = preserveAlpha ? ExtractAlpha(system->main.startColor) : tint.a;
        system->main.startColor = engine::MinMaxGradient(glm::vec4(tint.r, tint.g, tint.b, alpha));
    }
}

// Reduces any colour mode to one alpha: gradients are sampled at their end (1.0), and of a pair
// the larger alpha counts.
float ParticleManager::ExtractAlpha(const engine::MinMaxGradient& c)
{
    using M = engine::MinMaxGradient::Mode;
    switch (c.mode) {
    case M::Color:
        return c.color.a;
    case M::Gradient:
        return c.gradient.Evaluate(1.0f).a;
    case M::TwoColors:
        return std::max(c.colorMin.a, c.colorMax.a);
    case M::TwoGradients:
        return std::max(c.gradientMin.Evaluate(1.0f).a, c.gradientMax.Evaluate(1.0f).a);
    default:
        return 1.0f;
    }
}

float ParticleManager::GetLongestLifetime(engine::GameObject& root)
{
    float longest = LIFETIME_MARGIN;
    for (auto* system : root.GetComponentsInChildren<engine::ParticleSystem>(true)) {
        // A particle born at the very end of the duration still lives its full time, hence the
        // sum: duration 1 with lifetimes from 0.5 to 2 gives 1 + 2 + 0.1 = 3.1 seconds.
        longest
            = std::max(longest, system->main.duration + MaxStartLifetime(system->main.startLifetime) + LIFETIME_MARGIN);
    }
    return longest;
}
