#include "engine/gfx/MeshRenderer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gfx/RenderRegistry.h"

namespace engine {

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material)
    : m_Mesh(std::move(mesh))
{
    m_IsMeshRenderer = true;
    SetSharedMaterial(std::move(material));
}

MeshRenderer::~MeshRenderer()
{
    if (m_Registry) {
        m_Registry->Remove(*this);
    }
}

void MeshRenderer::OnEnable()
{
    Engine::Get().Service<RenderRegistry>().Add(*this);
}

void MeshRenderer::OnDisable()
{
    if (m_Registry) {
        m_Registry->Remove(*this);
    }
}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialPtr> materials)
{
    m_Materials = std::move(materials);
    m_OwnMaterial.Assign(m_Materials.size(), false);
}

void MeshRenderer::SetSharedMaterial(MaterialPtr material)
{
    // In the list's own room (a renderer's material changes often: tints, see-through).
    m_Materials.resize(1);
    m_Materials.front() = std::move(material);
    m_OwnMaterial.Assign(1, false);
}

MaterialPtr MeshRenderer::GetMaterial(std::size_t slot)
{
    if (slot >= m_Materials.size() || !m_Materials[slot]) {
        return nullptr;
    }
    if (!m_OwnMaterial.Get(slot)) {
        m_Materials[slot] = m_Materials[slot]->Clone();
        m_OwnMaterial.Set(slot, true);
    }
    return m_Materials[slot];
}

std::vector<MaterialPtr> MeshRenderer::Materials()
{
    for (std::size_t i = 0; i < m_Materials.size(); ++i) {
        GetMaterial(i);
    }
    return m_Materials;
}

void MeshRenderer::SetMaterials(std::vector<MaterialPtr> materials)
{
    m_Materials = std::move(materials);
    m_OwnMaterial.Assign(m_Materials.size(), true);
}

void MeshRenderer::ShareMaterial(std::size_t slot, MaterialPtr material)
{
    if (slot < m_Materials.size()) {
        m_Materials[slot] = std::move(material);
        m_OwnMaterial.Set(slot, false);
    }
}

void MeshRenderer::GetPropertyBlock(MaterialPropertyBlock& out, std::size_t slot) const
{
    if (slot < m_SlotBlocks.size() && m_SlotBlocks[slot]) {
        out = *m_SlotBlocks[slot];
    } else {
        out.Clear();
    }
}

void MeshRenderer::SetPropertyBlock(const MaterialPropertyBlock& block, std::size_t slot)
{
    if (slot >= m_SlotBlocks.size()) {
        m_SlotBlocks.resize(slot + 1);
    }
    m_SlotBlocks[slot] = block;
}

bool MeshRenderer::HasPropertyBlock() const
{
    if (!m_Block.IsEmpty()) {
        return true;
    }
    for (const auto& b : m_SlotBlocks) {
        if (b && !b->IsEmpty()) {
            return true;
        }
    }
    return false;
}

void MeshRenderer::SetPropertyColor(std::size_t slot, const glm::vec4& color)
{
    if (slot >= m_SlotBlocks.size()) {
        m_SlotBlocks.resize(slot + 1);
    }
    if (!m_SlotBlocks[slot]) {
        m_SlotBlocks[slot].emplace();
    }
    m_SlotBlocks[slot]->SetColor(Material::COLOR_ID, color);
}

void MeshRenderer::ClearPropertyOverrides()
{
    m_Block.Clear();
    m_SlotBlocks.clear();
}

glm::vec4 MeshRenderer::GetEffectiveColor(std::size_t slot) const
{
    if (slot < m_SlotBlocks.size() && m_SlotBlocks[slot] && m_SlotBlocks[slot]->HasColor(Material::COLOR_ID)) {
        return m_SlotBlocks[slot]->GetColor(Material::COLOR_ID);
    }
    if (m_Block.HasColor(Material::COLOR_ID)) {
        return m_Block.GetColor(Material::COLOR_ID);
    }
    if (slot < m_Materials.size() && m_Materials[slot]) {
        return m_Materials[slot]->Color();
    }
    return glm::vec4(1.0f);
}

namespace {

// The transforms from the scene root down to the object being visited, each local matrix made
// when first needed.
struct TransformChain {
    struct Link {
        const Transform* transform;
        glm::mat4 local;
        bool made;
        bool moveOnly; // no turn and no scale: its matrix only moves what it is applied to
    };
    std::vector<Link> links;

    // What Transform::LocalToWorldMatrix gives for the last link: its local matrix, times each
    // parent's in turn, nearest first. Most links of a figure only move (a brick's holder, its
    // body): for those the product is written out, the same sums of the same products with
    // the terms that are zero left out, so the values are the same (up to the sign of a zero).
    glm::mat4 World()
    {
        glm::mat4 m(1.0f);
        for (std::size_t i = links.size(); i-- > 0;) {
            Link& link = links[i];
            if (!link.made) {
                Make(link);
            }
            if (i + 1 == links.size()) {
                m = link.local;
            } else if (link.moveOnly) {
                const glm::vec4 by = link.local[3];
                for (int c = 0; c < 4; ++c) {
                    m[c] = glm::vec4(m[c].x + by.x * m[c].w, m[c].y + by.y * m[c].w, m[c].z + by.z * m[c].w, m[c].w);
                }
            } else {
                m = link.local * m;
            }
        }
        return m;
    }

    // Transform::LocalMatrix, written out: a translation times a rotation times a scale is the
    // rotation's columns scaled, with the position as the last column.
    static void Make(Link& link)
    {
        const Transform& t = *link.transform;
        const glm::quat& turn = t.LocalRotation();
        const glm::vec3& scale = t.LocalScale();
        link.moveOnly = turn == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) && scale == glm::vec3(1.0f);
        link.local = link.moveOnly ? glm::mat4(1.0f) : glm::mat4_cast(turn);
        if (!link.moveOnly) {
            link.local[0] *= scale.x;
            link.local[1] *= scale.y;
            link.local[2] *= scale.z;
        }
        link.local[3] = glm::vec4(t.LocalPosition(), 1.0f);
        link.made = true;
    }
};

// Asks for the memory of the next sibling's subtree while this one is walked: objects made
// together sit together in memory (Object::operator new), so what lies between it and the
// sibling after it is, in a figure, its own objects and components.
void PrefetchSubtree(const GameObject& next, const Transform* after)
{
    constexpr std::ptrdiff_t LINE = 64;
    constexpr std::ptrdiff_t MOST = 16384; // 16 KiB
    const auto* from = reinterpret_cast<const char*>(&next);
    const std::ptrdiff_t span = after ? reinterpret_cast<const char*>(&after->gameObject()) - from : 0;
    const std::ptrdiff_t bytes = span > 0 && span <= MOST ? span : static_cast<std::ptrdiff_t>(sizeof(GameObject));
    for (std::ptrdiff_t at = 0; at < bytes; at += LINE) {
        __builtin_prefetch(from + at);
    }
    __builtin_prefetch(next.Components().data());
    __builtin_prefetch(next.transform().Children().data());
}

void EncapsulateSubtree(const GameObject& object, TransformChain& chain, std::optional<Bounds>& bounds)
{
    chain.links.push_back({ &object.transform(), glm::mat4(1.0f), false, false });
    std::optional<glm::mat4> world;
    for (const auto& component : object.Components()) {
        if (!component->IsMeshRenderer() || component->IsDestroyed()) {
            continue;
        }
        const auto* renderer = static_cast<const MeshRenderer*>(component.get());
        if (!world) {
            world = chain.World();
        }
        const Bounds b = renderer->GetMesh() ? renderer->GetMesh()->LocalBounds().Transformed(*world)
                                             : Bounds(glm::vec3((*world)[3]), glm::vec3(0.0f));
        if (bounds) {
            bounds->Encapsulate(b);
        } else {
            bounds = b;
        }
    }
    const ObjectVector<Transform*>& children = object.transform().Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (i + 1 < children.size()) {
            PrefetchSubtree(children[i + 1]->gameObject(), i + 2 < children.size() ? children[i + 2] : nullptr);
        }
        const GameObject& child = children[i]->gameObject();
        if (child.ActiveSelf()) {
            EncapsulateSubtree(child, chain, bounds);
        }
    }
    chain.links.pop_back();
}

} // namespace

std::optional<Bounds> MeshRenderer::SubtreeWorldBounds(const GameObject& root)
{
    std::optional<Bounds> bounds;
    if (!root.ActiveInHierarchy()) {
        return bounds;
    }
    TransformChain chain;
    for (const Transform* t = root.transform().Parent(); t; t = t->Parent()) {
        chain.links.push_back({ t, glm::mat4(1.0f), false, false });
    }
    std::reverse(chain.links.begin(), chain.links.end());
    EncapsulateSubtree(root, chain, bounds);
    return bounds;
}

Bounds MeshRenderer::WorldBounds() const
{
    const glm::mat4 world = transform().LocalToWorldMatrix();
    if (!m_Mesh) {
        return Bounds(glm::vec3(world[3]), glm::vec3(0.0f));
    }
    return m_Mesh->LocalBounds().Transformed(world);
}

} // namespace engine
