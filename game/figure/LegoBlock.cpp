#include "game/figure/LegoBlock.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/core/CoreSystems.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/figure/BlockTappedTrigger.h"
#include "game/figure/MaterialColorManager.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/ParticleManager.h"

namespace {
constexpr float STRETCH_SCALE_Y = 3.0f;
constexpr float STRETCH_SECONDS = 0.08f;
constexpr float STRETCH_BACK_SECONDS = 0.3f;
constexpr float FREED_PUNCH_DELAY = 0.1f;
constexpr float PUNCH_LIMIT = 0.1f;
constexpr float PUNCH_RING_STEP = 0.03f;
// One full idle spin of the body: 65 degrees per second.
constexpr float IDLE_SPIN_CYCLE_SECONDS = 5.5384617f;
} // namespace

int LegoBlock::ColorPropertyID()
{
    static const int id = engine::Material::PropertyToID("_Color");
    return id;
}

void LegoBlock::InitIndex(int id)
{
    m_BlockID = id;
    m_ThisConnectedTo.clear();
    m_OtherConnectedToThis.clear();
    m_OthersConnectedToThis = 0;
}

void LegoBlock::AddBlocker(LegoBlock& blocker)
{
    m_ThisConnectedTo.insert(blocker.BlockID(), engine::Ref<LegoBlock>(blocker));
    blocker.NotifyConnectedTo(*this);
}

void LegoBlock::NotifyConnectedTo(LegoBlock& block)
{
    if (m_OtherConnectedToThis.insert(block.BlockID(), engine::Ref<LegoBlock>(block))) {
        m_OthersConnectedToThis = static_cast<int>(m_OtherConnectedToThis.size());
    }
}

namespace {
BrickLooks::Managers LookUpManagers(const CoreSystems* registry)
{
    BrickLooks::Managers found;
    if (registry) {
        found.audio = registry->GetManager<AudioManager>();
        found.colors = registry->GetManager<MaterialColorManager>();
        found.particles = registry->GetManager<ParticleManager>();
        found.editModeColors = registry->GetManagerEditMode<MaterialColorManager>();
    }
    return found;
}
} // namespace

void LegoBlock::Init(BlockFigureInitializer& blockManager)
{
    m_BlockManager = &blockManager;
    const CoreSystems* registry = m_CoreSystems.Get();
    BrickLooks* shared = blockManager.SharedLooks();
    if (shared && (!shared->managersFound || shared->registry != registry)) {
        shared->managers = LookUpManagers(registry);
        shared->registry = registry;
        shared->managersFound = true;
    }
    const BrickLooks::Managers managers = shared ? shared->managers : LookUpManagers(registry);
    m_AudioManager = managers.audio;
    m_ColorManager = managers.colors;
    m_ParticleManager = managers.particles;

    if (MaterialColorManager* colors = m_ColorManager.Get()) {
        const glm::vec4 palette = colors->GetColor(m_ColorType);
        m_OriginalColor = glm::vec4(palette.r, palette.g, palette.b, m_TransparencyTargetAlpha);
        if (engine::MeshRenderer* seeThrough = m_TransparentBlockRenderer.Get()) {
            if (shared && !seeThrough->OwnsMaterial(0) && seeThrough->SharedMaterial()) {
                // The same values as a copy of its own: bricks of one colour share one.
                seeThrough->ShareMaterial(0,
                    shared->seeThrough.Get(
                        seeThrough->SharedMaterial(), m_OriginalColor, [&](const engine::MaterialPtr& source) {
                            engine::MaterialPtr material = source->Clone();
                            material->SetColor(ColorPropertyID(), m_OriginalColor);
                            return material;
                        }));
            } else if (engine::MaterialPtr material = seeThrough->GetMaterial(0)) {
                material->SetColor(ColorPropertyID(), m_OriginalColor);
            }
        }
    } else {
        engine::Log::Error("LegoBlock " + std::to_string(m_BlockID) + ": no MaterialColorManager is registered");
    }

    // The quarter-turn pivot is made by the first quarter turn (EnsurePivot): most bricks never
    // turn, and an empty object at the brick's origin changes nothing until then.
    TintOpaque(shared);
}

MaterialColorManager* LegoBlock::EditModeColorManager() const
{
    const CoreSystems* registry = m_CoreSystems.Get();
    return registry ? registry->GetManagerEditMode<MaterialColorManager>() : nullptr;
}

void LegoBlock::UpdateColor()
{
    TintOpaque(nullptr);
}

void LegoBlock::TintOpaque(BrickLooks* shared)
{
    MaterialColorManager* colors = shared ? shared->managers.editModeColors : EditModeColorManager();
    if (!colors) {
        engine::Log::Error("LegoBlock " + std::to_string(m_BlockID) + ": no MaterialColorManager to tint with");
        return;
    }
    for (const auto& renderer : m_BlockRenderers) {
        colors->ApplyColorToFirstMaterial(renderer.Get(), m_ColorType, shared ? &shared->opaque : nullptr);
    }
}

void LegoBlock::UpdateColor(::ColorType type)
{
    m_ColorType = type;
    MaterialColorManager* colors = EditModeColorManager();
    if (!colors) {
        engine::Log::Error("LegoBlock " + std::to_string(m_BlockID) + ": no MaterialColorManager to tint with");
        return;
    }
    for (const auto& ref : m_BlockRenderers) {
        engine::MeshRenderer* renderer = ref.Get();
        if (!renderer) {
            continue;
        }
        std::vector<engine::MaterialPtr> list = renderer->SharedMaterials();
        if (list.empty()) {
            list.push_back(nullptr);
        }
        list[0] = colors->GetMaterial(type);
        renderer->SetMaterials(std::move(list));
    }
}

void LegoBlock::SetTransparent()
{
    if (BlockFigureInitializer* figure = m_WasRemoved ? nullptr : m_BlockManager.Get()) {
        figure->Coverage().SetSeeThrough(*this, true);
    }
    const std::size_t opaque = std::min<std::size_t>(2, m_BlockRenderers.size());
    for (std::size_t i = 0; i < opaque; ++i) {
        if (engine::MeshRenderer* r = m_BlockRenderers[i].Get()) {
            r->gameObject().SetActive(false);
        }
    }
    if (engine::MeshRenderer* r = m_TransparentBlockRenderer.Get()) {
        r->gameObject().SetActive(true);
    }
}

void LegoBlock::SetOpaque()
{
    if (BlockFigureInitializer* figure = m_WasRemoved ? nullptr : m_BlockManager.Get()) {
        figure->Coverage().SetSeeThrough(*this, false);
    }
    const std::size_t opaque = std::min<std::size_t>(2, m_BlockRenderers.size());
    for (std::size_t i = 0; i < opaque; ++i) {
        if (engine::MeshRenderer* r = m_BlockRenderers[i].Get()) {
            r->gameObject().SetActive(true);
        }
    }
    if (engine::MeshRenderer* r = m_TransparentBlockRenderer.Get()) {
        r->gameObject().SetActive(false);
    }
}

void LegoBlock::RemoveAndNotify(Callback OnCompleted)
{
    engine::Trace::Emit("brick_removed", { { "brick", m_BlockID }, { "color", ToString(m_ColorType) } });
    if (m_OnBlockRemoved) {
        m_OnBlockRemoved->Raise();
    }
    if (BlockFigureInitializer* figure = m_BlockManager.Get()) {
        figure->UpdateFreeBlockDict(*this, true);
        figure->Coverage().Leave(*this);
    }
    m_WasRemoved = true;
    if (AudioManager* audio = m_AudioManager.Get()) {
        audio->PlayOneShot(SoundType::BlockRemove);
    }
    transform().SetParent(nullptr, true);
    if (BlockTappedTrigger* trigger = m_TapTrigger.Get()) {
        trigger->SetTapEnabled(false);
    }

    engine::GameObject* blockBody = m_BlockBody.Get();
    if (m_OthersConnectedToThis <= 0 || !blockBody) {
        if (OnCompleted) {
            OnCompleted();
        }
        return;
    }

    const float restScaleY = blockBody->transform().LocalScale().y;
    if (AudioManager* audio = m_AudioManager.Get()) {
        audio->PlayOneShot(SoundType::BlockWobble);
    }
    engine::Tweens::ScaleY(blockBody->transform(), STRETCH_SCALE_Y, STRETCH_SECONDS)
        .SetEase(engine::Ease::InCirc)
        .OnComplete([this, restScaleY, OnCompleted = std::move(OnCompleted)] {
            if (ParticleManager* particles = m_ParticleManager.Get()) {
                particles->Play("BlockRemove", transform().Position(), transform().Rotation());
            }
            if (engine::GameObject* body = m_BlockBody.Get()) {
                engine::Tweens::ScaleY(body->transform(), restScaleY, STRETCH_BACK_SECONDS)
                    .SetEase(engine::Ease::OutCirc);
            }
            // A snapshot: a dependent's handler may reach back into this brick.
            std::vector<engine::Ref<LegoBlock>> dependents;
            for (const auto& [id, dependent] : m_OtherConnectedToThis) {
                dependents.push_back(dependent);
            }
            for (const auto& dependent : dependents) {
                if (LegoBlock* d = dependent.Get()) {
                    d->RemoveConnected(m_BlockID);
                }
            }
            if (OnCompleted) {
                OnCompleted();
            }
        });
}

void LegoBlock::RemoveConnected(int id)
{
    if (!m_ThisConnectedTo.contains(id)) {
        engine::Log::Error("Tried and Failed Removing Block With ID: " + std::to_string(id));
        return;
    }
    m_ThisConnectedTo.erase(id);
    if (engine::GameObject* blockBody = m_BlockBody.Get()) {
        // Squashed out of its shape: what it covers shows (FigureCoverage).
        BlockFigureInitializer* figure = m_WasRemoved ? nullptr : m_BlockManager.Get();
        if (figure) {
            figure->Coverage().SetMoving(*this, true);
        }
        engine::Tweens::PunchScale(blockBody->transform(), glm::vec3(0.0f, 0.3f, 0.0f), 1.0f, 10, 1.0f)
            .SetDelay(FREED_PUNCH_DELAY)
            .OnKill([self = engine::Ref<LegoBlock>(*this), moved = figure != nullptr] {
                LegoBlock* brick = self.Get();
                if (BlockFigureInitializer* f = brick ? brick->m_BlockManager.Get() : nullptr; f && moved) {
                    f->Coverage().SetMoving(*brick, false);
                }
            });
    }
    if (m_ThisConnectedTo.empty()) {
        engine::Trace::Emit("brick_freed", { { "brick", m_BlockID } });
        if (BlockFigureInitializer* figure = m_BlockManager.Get()) {
            figure->UpdateFreeBlockDict(*this, false);
            figure->RemoveFromTransparentBlocks(m_BlockID);
        }
    }
}

void LegoBlock::PunchBody(bool first, float reduction)
{
    if (reduction >= PUNCH_LIMIT) {
        return;
    }
    if (first) {
        if (AudioManager* audio = m_AudioManager.Get()) {
            audio->PlayOneShot(SoundType::CantRemoveBlock);
        }
    }
    if (engine::GameObject* body = m_Body.Get()) {
        engine::Tweens::KillTarget(body->transform(), true);
        // Out of its place while it shakes: what it covers shows (FigureCoverage).
        BlockFigureInitializer* figure = m_WasRemoved ? nullptr : m_BlockManager.Get();
        if (figure) {
            figure->Coverage().SetMoving(*this, true);
        }
        engine::Tweens::PunchPosition(body->transform(), glm::vec3(0.0f, PUNCH_LIMIT - reduction, 0.0f), 0.2f, 10, 1.0f)
            .SetDelay(reduction)
            .OnKill([self = engine::Ref<LegoBlock>(*this), moved = figure != nullptr] {
                LegoBlock* brick = self.Get();
                if (BlockFigureInitializer* f = brick ? brick->m_BlockManager.Get() : nullptr; f && moved) {
                    f->Coverage().SetMoving(*brick, false);
                }
            });
    }
    // A snapshot, as the walk may revisit this brick through a cycle.
    std::vector<engine::Ref<LegoBlock>> blockers;
    for (const auto& [id, blocker] : m_ThisConnectedTo) {
        blockers.push_back(blocker);
    }
    for (const auto& blocker : blockers) {
        if (LegoBlock* b = blocker.Get()) {
            b->PunchBody(false, reduction + PUNCH_RING_STEP);
        }
    }
}

glm::vec2 LegoBlock::GetBlockOffset() const
{
    return { m_BlockOffsets.x * static_cast<float>(m_BlockScale.x - 1),
        m_BlockOffsets.y * static_cast<float>(m_BlockScale.y - 1) };
}

glm::vec2 LegoBlock::GetLocalBlockOffset() const
{
    return { m_BlockOffsets.y * static_cast<float>(m_BlockScale.y - 1),
        m_BlockOffsets.x * static_cast<float>(m_BlockScale.x - 1) };
}

void LegoBlock::ShrinkBody(float delay)
{
    if (engine::GameObject* body = m_Body.Get()) {
        engine::Tweens::Scale(body->transform(), body->transform().LocalScale() * m_ScaleDownMult, 0.5f)
            .SetDelay(delay);
    }
}

void LegoBlock::RotateBody()
{
    // One of -50 ... -69 degrees.
    const int angle = -50 - engine::Random::Range(0, 20);
    engine::Tweens::Rotate(transform(), glm::vec3(static_cast<float>(angle), 0.0f, 0.0f), 1.0f);
}

void LegoBlock::RotateBodyForward()
{
    engine::Tweens::Rotate(transform(), glm::vec3(-90.0f, 0.0f, 0.0f), 1.0f);
}

void LegoBlock::ResetLocalRotation(float speed)
{
    engine::Tweens::LocalRotate(transform(), glm::vec3(0.0f), speed);
}

void LegoBlock::RotateBodyPivot(const glm::vec3& rot, float time)
{
    if (engine::GameObject* body = m_Body.Get()) {
        engine::Tweens::LocalRotate(body->transform(), rot, time);
    }
}

void LegoBlock::StartIdleBodyRotate()
{
    engine::GameObject* body = m_Body.Get();
    if (!body) {
        return;
    }
    engine::Tweens::LocalMoveY(body->transform(), -0.125f, 0.2f);
    engine::Tweens::RotateBy(
        body->transform(), glm::vec3(0.0f, 360.0f, 0.0f), IDLE_SPIN_CYCLE_SECONDS, engine::Space::World)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
}

void LegoBlock::ResetBody()
{
    engine::GameObject* body = m_Body.Get();
    if (!body) {
        return;
    }
    engine::Tweens::KillTarget(body->transform(), false);
    engine::Tweens::Scale(body->transform(), glm::vec3(1.0f), 0.3f);
    engine::Tweens::LocalRotate(body->transform(), glm::vec3(0.0f), 0.5f);
    body->transform().SetLocalPosition(glm::vec3(0.0f));
}

void LegoBlock::RotateBodySidewaysFromOffset(bool clockwise, float duration)
{
    engine::GameObject* body = m_Body.Get();
    if (!body) {
        return;
    }
    engine::GameObject& pivot = EnsurePivot();
    pivot.transform().SetLocalPosition(glm::vec3(-static_cast<float>(m_BlockScale.x - 1) * m_BlockOffsets.x, 0.0f,
        -static_cast<float>(m_BlockScale.y - 1) * m_BlockOffsets.y));
    body->transform().SetParent(&pivot.transform(), true);
    engine::Tweens::RotateBy(
        pivot.transform(), glm::vec3(0.0f, clockwise ? 90.0f : -90.0f, 0.0f), duration, engine::Space::Local)
        .SetEase(engine::Ease::InOutSine)
        .OnComplete([this] {
            if (engine::GameObject* b = m_Body.Get()) {
                b->transform().SetParent(&transform(), true);
            }
        });
}

glm::vec3 LegoBlock::TopFaceCenter() const
{
    if (engine::GameObject* blockBody = m_BlockBody.Get()) {
        return blockBody->transform().TransformPoint(glm::vec3(0.0f, engine::MeshFactory::BRICK_HEIGHT, 0.0f));
    }
    return transform().Position();
}

engine::GameObject& LegoBlock::EnsurePivot()
{
    if (engine::GameObject* pivot = m_Pivot.Get()) {
        return *pivot;
    }
    engine::GameObject& pivot = gameObject().GetScene().CreateObject("TempRotationPivot", &transform());
    m_Pivot = &pivot;
    return pivot;
}
