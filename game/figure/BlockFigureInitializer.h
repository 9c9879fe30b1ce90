#pragma once
// Receives each loaded level figure, attaches it under itself, initialises its bricks and
// keeps the figure-wide bookkeeping: bricks still on the figure, bricks per colour not yet in
// a box, removable footprint cells per colour, and the blocked set (bricks that still have
// blockers, keyed by brick id). Holding a finger down makes the blocked bricks see-through;
// the orbit pivot is moved to the centre of the remaining bricks every eighth of the figure;
// the last brick leaving raises OnAllBlocksUsed.
//
// It must be enabled before the completion area: both answer LevelManager::OnLevelLoaded,
// and the area relies on the box limits and colour sequence handed over here.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "game/common/LevelTypes.h"
#include "game/common/SerializedDictionary.h"
#include "game/figure/FigureCoverage.h"
#include "game/figure/TintedMaterials.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class BlockSequenceHandler;
class CoreSystems;
class HoldNotifier;
class LegoBlock;
class LevelObject;
class ObjectZoomer;
class SwipeRotateCameraRelative;
struct LevelData;

class BlockFigureInitializer : public engine::Component {
public:
    // Subscribed to LevelManager::OnLevelLoaded while enabled.
    void InitializeLevel(const LevelData& data);
    // remove = false: one more brick of b's colour to collect (level start); remove = true:
    // one of them settled in its box. Raises m_OnColorCompleted when the count reaches 0.
    void UpdateAllBlockDict(LegoBlock& b, bool remove);
    // Adds (remove = false) or subtracts b's footprint cells to the removable total of its colour.
    void UpdateFreeBlockDict(LegoBlock& b, bool remove);
    // Drops the brick id from the blocked set if it is there.
    void RemoveFromTransparentBlocks(int index);
    // What of the figure can be seen (bricks leave it, shakes move them out of place).
    FigureCoverage& Coverage() { return m_Coverage; }
    // The live tables, created anew for each level.
    ColorToCountDict& GetAllColorBlockCountData() { return m_AllColorToBlockCountDict; }
    ColorToCountDict& GetRemovableBlockData() { return m_FreeBlockCountDict; }

    // The current figure's bricks: the level copy's own Blocks list (sorted bottom-up).
    const std::vector<engine::Ref<LegoBlock>>& Blocks() const;
    int BlockCount() const { return m_BlockCount; }
    const LegoConnectionDict& TransparentBlocks() const { return m_TransparentBlocks; }
    int ResetCenterAfter() const { return m_ResetCenterAfter; }
    int CurrentResetCenterBlockCount() const { return m_CurrentResetCenterBlockCount; }
    // The figure's root (the level's pieces parent), or nullptr before a level.
    engine::Transform* BlockPieceHolder() const;
    // The materials the bricks share while InitBlocks initialises them; nullptr otherwise.
    BrickLooks* SharedLooks() { return m_SharedLooks.get(); }

    // Invoked once when the last brick starts its removal.
    engine::Notification<> OnAllBlocksUsed;

    // Configuration (set by the scene).
    engine::Ref<ObjectZoomer> m_Zoomer;
    engine::Ref<BlockSequenceHandler> m_BlockSequenceHandler;
    engine::Ref<SwipeRotateCameraRelative> m_SwipeRotateCamera;
    engine::Ref<HoldNotifier> m_HoldNotifier;
    // The scene's registry, handed on to every brick before its Init.
    engine::Ref<CoreSystems> m_CoreSystems;
    float m_SecondsHeldDownUntilTransparent = 0.4f;
    engine::VoidEventChannel* m_OnBlockRemoved = nullptr;
    engine::VoidEventChannel* m_OnBlockTransparency = nullptr;
    engine::IntEventChannel* m_OnBlocksInitialized = nullptr;
    engine::IntEventChannel* m_OnColorCompleted = nullptr;
    engine::VoidEventChannel* m_OnResetRotationEvent = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void InitBlocks();
    void ReCenterRotationArea();
    void OnTriggerTransparency();
    void OnTriggerOpaque();
    void OnBlockRemoved();
    void OnResetRotation();
    std::vector<engine::Ref<LegoBlock>>* BlockList() const;

    // m_Blocks is the figure's own list: reached through the level copy that owns it.
    engine::Ref<LevelObject> m_Blocks;
    int m_BlockCount = 0;
    LegoConnectionDict m_TransparentBlocks;
    ColorToCountDict m_FreeBlockCountDict;
    ColorToCountDict m_AllColorToBlockCountDict;
    engine::Ref<engine::GameObject> m_BlockPieceHolder;
    int m_CurrentResetCenterBlockCount = 0;
    int m_ResetCenterAfter = 0;
    FigureCoverage m_Coverage;
    std::unique_ptr<BrickLooks> m_SharedLooks;
    engine::Disposables m_Disposables;
    // Tokens rather than ids: they also let go when the component is destroyed without being
    // disabled first (the level-loaded notification outlives every scene and engine).
    engine::Subscription m_StoppedHolding;
    engine::Subscription m_LevelLoaded;
};
