#include "engine/gfx/Material.h"

#include <mutex>
#include <unordered_map>

namespace engine {

int Material::PropertyToID(std::string_view name)
{
    static std::mutex mutex;
    static std::unordered_map<std::string, int> ids { { "_Color", 1 }, { "_BaseColor", 1 } };
    static int next = 2;
    std::lock_guard lock(mutex);
    auto it = ids.find(std::string(name));
    if (it != ids.end()) {
        return it->second;
    }
    ids.emplace(std::string(name), next);
    return next++;
}

Material::Material(std::string name, ShadingKind shading)
    : m_Name(std::move(name))
    , m_Shading(shading)
{
    m_Properties[COLOR_ID] = glm::vec4(1.0f);
}

MaterialPtr Material::Create(std::string name, const glm::vec4& color, ShadingKind shading)
{
    auto m = std::make_shared<Material>(std::move(name), shading);
    m->SetColor(color);
    return m;
}

MaterialPtr Material::Clone() const
{
    auto m = std::make_shared<Material>(*this);
    m->m_Name += " (Instance)";
    return m;
}

void Material::CopyPropertiesFrom(const Material& other)
{
    if (&other == this) {
        return;
    }
    m_Properties = other.m_Properties;
    m_Keywords = other.m_Keywords;
    m_Tags = other.m_Tags;
    m_Shading = other.m_Shading;
    m_Mode = other.m_Mode;
    m_DepthWrite = other.m_DepthWrite;
    m_RenderQueue = other.m_RenderQueue;
}

bool Material::HasProperty(int id) const
{
    return m_Properties.contains(id);
}

glm::vec4 Material::GetColor(int id) const
{
    auto it = m_Properties.find(id);
    if (it != m_Properties.end()) {
        if (const auto* c = std::get_if<glm::vec4>(&it->second)) {
            return *c;
        }
    }
    return glm::vec4(1.0f);
}

void Material::SetColor(int id, const glm::vec4& color)
{
    m_Properties[id] = color;
}

float Material::GetFloat(int id) const
{
    auto it = m_Properties.find(id);
    if (it != m_Properties.end()) {
        if (const auto* f = std::get_if<float>(&it->second)) {
            return *f;
        }
        if (const auto* i = std::get_if<int>(&it->second)) {
            return static_cast<float>(*i);
        }
    }
    return 0.0f;
}

void Material::SetFloat(int id, float value)
{
    m_Properties[id] = value;
}

int Material::GetInt(int id) const
{
    auto it = m_Properties.find(id);
    if (it != m_Properties.end()) {
        if (const auto* i = std::get_if<int>(&it->second)) {
            return *i;
        }
        if (const auto* f = std::get_if<float>(&it->second)) {
            return static_cast<int>(*f);
        }
    }
    return 0;
}

void Material::SetInt(int id, int value)
{
    m_Properties[id] = value;
}

void Material::SetRenderMode(RenderMode mode)
{
    m_Mode = mode;
    m_DepthWrite = mode == RenderMode::Opaque;
    m_RenderQueue = mode == RenderMode::Opaque ? QUEUE_OPAQUE : QUEUE_TRANSPARENT;
}

std::string Material::GetTag(const std::string& tag) const
{
    auto it = m_Tags.find(tag);
    return it == m_Tags.end() ? std::string() : it->second;
}

} // namespace engine
