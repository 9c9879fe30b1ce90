#pragma once
// Surface description shared by renderers (std::shared_ptr<Material>): a colour, a shading
// kind and the render state (opaque or alpha-blended, depth writing, queue), plus free-form
// named properties, keywords and tags that game code may read and write.
//
// The renderer reads: the "_Color" property (Color()), Shading(), Mode(), DepthWrite() and
// RenderQueue(). Materials with RenderMode::Transparent (or a queue of 2500 and above) draw
// after the opaque ones, alpha-blended, back to front. "_BaseColor" is the same property as
// "_Color". Other properties, keywords and tags are plain data.
//
// Property identifiers: PropertyToID(name) gives a stable int per name for the life of the
// process; every accessor also takes the name.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include <glm/glm.hpp>

namespace engine {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
public:
    enum class RenderMode { Opaque, Transparent };
    enum class ShadingKind { Lit, Unlit };

    static constexpr int QUEUE_OPAQUE = 2000;
    static constexpr int QUEUE_TRANSPARENT = 3000;
    static constexpr int QUEUE_TRANSPARENT_FIRST = 2500;

    explicit Material(std::string name = "Material", ShadingKind shading = ShadingKind::Lit);
    static MaterialPtr Create(
        std::string name, const glm::vec4& color = glm::vec4(1.0f), ShadingKind shading = ShadingKind::Lit);
    // A copy with everything (properties, state, keywords, tags); its name gets " (Instance)".
    MaterialPtr Clone() const;
    // Copies the property values, keywords, tags and render state of other; keeps the name.
    void CopyPropertiesFrom(const Material& other);

    static int PropertyToID(std::string_view name);
    static constexpr int COLOR_ID = 1; // "_Color", also reached as "_BaseColor"

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    // The main colour, linear 0..1 RGBA. Alpha matters only when transparent.
    glm::vec4 Color() const { return GetColor(COLOR_ID); }
    void SetColor(const glm::vec4& color) { SetColor(COLOR_ID, color); }

    // Named properties. A getter for a missing property (or one of another type) gives the
    // default shown; HasProperty tells whether it was ever set.
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }
    glm::vec4 GetColor(int id) const; // default opaque white
    glm::vec4 GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
    void SetColor(int id, const glm::vec4& color);
    void SetColor(std::string_view name, const glm::vec4& color) { SetColor(PropertyToID(name), color); }
    float GetFloat(int id) const; // default 0; an int property reads as float
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
    int GetInt(int id) const; // default 0; a float property is truncated
    int GetInt(std::string_view name) const { return GetInt(PropertyToID(name)); }
    void SetInt(int id, int value);
    void SetInt(std::string_view name, int value) { SetInt(PropertyToID(name), value); }

    ShadingKind Shading() const { return m_Shading; }
    void SetShading(ShadingKind kind) { m_Shading = kind; }

    // Setting the mode also sets the usual depth writing and queue (opaque: on, 2000;
    // transparent: off, 3000); set those afterwards to differ.
    RenderMode Mode() const { return m_Mode; }
    void SetRenderMode(RenderMode mode);
    bool IsTransparent() const { return m_Mode == RenderMode::Transparent || m_RenderQueue >= QUEUE_TRANSPARENT_FIRST; }
    bool DepthWrite() const { return m_DepthWrite; }
    void SetDepthWrite(bool on) { m_DepthWrite = on; }
    int RenderQueue() const { return m_RenderQueue; }
    void SetRenderQueue(int queue) { m_RenderQueue = queue; }

    void EnableKeyword(const std::string& keyword) { m_Keywords.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { m_Keywords.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return m_Keywords.contains(keyword); }
    const std::set<std::string>& Keywords() const { return m_Keywords; }

    void SetOverrideTag(const std::string& tag, const std::string& value) { m_Tags[tag] = value; }
    // The tag's value, or "" when unset.
    std::string GetTag(const std::string& tag) const;

private:
    using Value = std::variant<float, int, glm::vec4>;

    std::string m_Name;
    std::map<int, Value> m_Properties;
    std::set<std::string> m_Keywords;
    std::map<std::string, std::string> m_Tags;
    ShadingKind m_Shading;
    RenderMode m_Mode = RenderMode::Opaque;
    bool m_DepthWrite = true;
    int m_RenderQueue = QUEUE_OPAQUE;
};

} // namespace engine
