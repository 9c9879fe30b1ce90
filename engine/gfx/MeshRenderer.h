#pragma once
// Draws a mesh with one material per submesh (slot i draws submesh i). Visible while its
// object is active in the hierarchy and the component is enabled; it is then listed in the
// engine's RenderRegistry.
//
// Materials: SharedMaterials() are the materials as assigned, possibly shared with other
// renderers. GetMaterial(slot) gives this renderer its own copy of that slot's material the
// first time it is asked (later calls return the same copy), so editing it changes only this
// renderer. SetMaterials() assigns materials that count as this renderer's own already.
//
// Property overrides: a whole-renderer block and per-slot blocks; for the colour, a slot block
// wins over the whole-renderer block, which wins over the material. Renderers that differ only
// in colour (material or override) still draw in one instanced batch.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MaterialPropertyBlock.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/Ray.h"

namespace engine {

class RenderRegistry;

class MeshRenderer : public Component {
public:
    MeshRenderer() { m_IsMeshRenderer = true; }
    MeshRenderer(MeshPtr mesh, MaterialPtr material);
    ~MeshRenderer() override;

    const MeshPtr& GetMesh() const { return m_Mesh; }
    void SetMesh(MeshPtr mesh) { m_Mesh = std::move(mesh); }

    const std::vector<MaterialPtr>& SharedMaterials() const { return m_Materials; }
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    // Slot 0, or nullptr when there is none.
    MaterialPtr SharedMaterial() const { return m_Materials.empty() ? nullptr : m_Materials.front(); }
    // Makes material the only one.
    void SetSharedMaterial(MaterialPtr material);
    // This renderer's own copy of the slot's material (made on first access); nullptr when the
    // slot does not exist or holds no material.
    MaterialPtr GetMaterial(std::size_t slot = 0);
    // Every slot as this renderer's own copy.
    std::vector<MaterialPtr> Materials();
    void SetMaterials(std::vector<MaterialPtr> materials);
    std::size_t MaterialCount() const { return m_Materials.size(); }
    // Whether the slot holds this renderer's own copy (GetMaterial, SetMaterials).
    bool OwnsMaterial(std::size_t slot) const { return m_OwnMaterial.Get(slot); }
    // Puts material into an existing slot as a shared one (GetMaterial copies it first); the
    // other slots stay as they are.
    void ShareMaterial(std::size_t slot, MaterialPtr material);

    // Whole-renderer override block.
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = m_Block; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_Block = block; }
    // Per-slot override block (empty when the slot has none).
    void GetPropertyBlock(MaterialPropertyBlock& out, std::size_t slot) const;
    void SetPropertyBlock(const MaterialPropertyBlock& block, std::size_t slot);
    bool HasPropertyBlock() const;

    // Shorthands for the colour override.
    void SetPropertyColor(const glm::vec4& color) { m_Block.SetColor(Material::COLOR_ID, color); }
    void SetPropertyColor(std::size_t slot, const glm::vec4& color);
    void ClearPropertyOverrides();
    bool HasPropertyOverride() const { return HasPropertyBlock(); }

    // The colour the slot is drawn with: overrides first, then the material, white without one.
    glm::vec4 GetEffectiveColor(std::size_t slot = 0) const;

    // The mesh's local bounds taken through the world matrix, as an axis-aligned box; an empty
    // box at the object's position without a mesh.
    Bounds WorldBounds() const;
    // The WorldBounds of every renderer that GetComponentsInChildren<MeshRenderer>() finds at
    // or below root, encapsulated in that order (the same box to the bit); nothing when there
    // is none. One walk, each transform's local matrix made once, no list.
    static std::optional<Bounds> SubtreeWorldBounds(const GameObject& root);
    bool IsVisible() const { return IsActiveAndEnabled(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderRegistry;

    // One flag a material slot, the first 64 held in place (a renderer has one or two).
    class SlotFlags {
    public:
        void Assign(std::size_t count, bool value)
        {
            m_Count = count;
            m_First = value ? ~std::uint64_t { 0 } : 0;
            m_More.assign(count > FIRST ? count - FIRST : 0, value);
        }
        // False for a slot past the last.
        bool Get(std::size_t slot) const
        {
            if (slot >= m_Count) {
                return false;
            }
            return slot < FIRST ? ((m_First >> slot) & 1u) != 0 : m_More[slot - FIRST];
        }
        void Set(std::size_t slot, bool value)
        {
            if (slot >= m_Count) {
                return;
            }
            if (slot >= FIRST) {
                m_More[slot - FIRST] = value;
            } else if (value) {
                m_First |= std::uint64_t { 1 } << slot;
            } else {
                m_First &= ~(std::uint64_t { 1 } << slot);
            }
        }

    private:
        static constexpr std::size_t FIRST = 64;
        std::size_t m_Count = 0;
        std::uint64_t m_First = 0;
        std::vector<bool> m_More;
    };

    MeshPtr m_Mesh;
    std::vector<MaterialPtr> m_Materials;
    SlotFlags m_OwnMaterial;
    MaterialPropertyBlock m_Block;
    std::vector<std::optional<MaterialPropertyBlock>> m_SlotBlocks;
    RenderRegistry* m_Registry = nullptr;
    std::size_t m_RegistryIndex = 0;
};

} // namespace engine
