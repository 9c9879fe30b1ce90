#pragma once
// Per-renderer property values laid over a renderer's materials without touching the
// materials themselves (so renderers sharing one material can differ in colour and still draw
// in one instanced batch). Only colours are read by the renderer ("_Color"); floats are kept
// as plain data.

#include <map>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/gfx/Material.h"

namespace engine {

class MaterialPropertyBlock {
public:
    bool IsEmpty() const { return m_Colors.empty() && m_Floats.empty(); }
    void Clear()
    {
        m_Colors.clear();
        m_Floats.clear();
    }

    bool HasColor(int id) const { return m_Colors.contains(id); }
    bool HasColor(std::string_view name) const { return HasColor(Material::PropertyToID(name)); }
    // The colour, or fallback when the block does not hold it.
    glm::vec4 GetColor(int id, const glm::vec4& fallback = glm::vec4(1.0f)) const
    {
        auto it = m_Colors.find(id);
        return it == m_Colors.end() ? fallback : it->second;
    }
    glm::vec4 GetColor(std::string_view name, const glm::vec4& fallback = glm::vec4(1.0f)) const
    {
        return GetColor(Material::PropertyToID(name), fallback);
    }
    void SetColor(int id, const glm::vec4& color) { m_Colors[id] = color; }
    void SetColor(std::string_view name, const glm::vec4& color) { SetColor(Material::PropertyToID(name), color); }

    bool HasFloat(int id) const { return m_Floats.contains(id); }
    float GetFloat(int id, float fallback = 0.0f) const
    {
        auto it = m_Floats.find(id);
        return it == m_Floats.end() ? fallback : it->second;
    }
    void SetFloat(int id, float value) { m_Floats[id] = value; }
    void SetFloat(std::string_view name, float value) { SetFloat(Material::PropertyToID(name), value); }

private:
    std::map<int, glm::vec4> m_Colors;
    std::map<int, float> m_Floats;
};

} // namespace engine
