#pragma once
// Tinted copies of materials that many renderers share while a figure is set up.

#include <vector>

#include <glm/vec4.hpp>

#include "engine/gfx/Material.h"

// Tinted copies of materials that many renderers share while a figure is set up: one for each
// material tinted and colour, made for the first renderer that needs it. What a renderer draws
// is what a copy of its own would draw, and it gets a copy of its own the moment it asks for
// one (MeshRenderer::GetMaterial), so no renderer can change another's look.
class TintedMaterials {
public:
    // The copy of source tinted with color; make(source) makes it on the first request.
    template <class Make>
    engine::MaterialPtr Get(const engine::MaterialPtr& source, const glm::vec4& color, Make&& make)
    {
        for (const Entry& e : m_Entries) {
            if (e.source == source && e.color == color) {
                return e.tinted;
            }
        }
        m_Entries.push_back({ source, color, make(source) });
        return m_Entries.back().tinted;
    }

private:
    struct Entry {
        engine::MaterialPtr source; // kept, so no other material can take its address
        glm::vec4 color;
        engine::MaterialPtr tinted;
    };
    std::vector<Entry> m_Entries;
};

class AudioManager;
class CoreSystems;
class MaterialColorManager;
class ParticleManager;

// What the bricks of one figure share while it is set up: their tinted opaque materials, their
// see-through ones, and the managers they take from the registry they all hold (looked up
// once: nothing adds, removes or moves a manager meanwhile).
struct BrickLooks {
    struct Managers {
        AudioManager* audio = nullptr;
        MaterialColorManager* colors = nullptr;
        ParticleManager* particles = nullptr;
        // The first colour manager below the registry (the edit-mode lookup).
        MaterialColorManager* editModeColors = nullptr;
    };

    TintedMaterials opaque;
    TintedMaterials seeThrough;
    const CoreSystems* registry = nullptr;
    bool managersFound = false;
    Managers managers;
};
