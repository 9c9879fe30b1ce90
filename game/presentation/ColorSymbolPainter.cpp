/*
 * Finds bricks and boxes that have no marker yet and gives each one a configured
 * ColorSymbolMarker, which then looks after its own shapes. Scan does this for both kinds; the
 * change handler, Start and the timer in Update only decide when it runs.
 */
#include "game/presentation/ColorSymbolPainter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/boxes/CompletionBox.h"
#include "game/figure/LegoBlock.h"
#include "game/presentation/ColorSymbolMarker.h"
#include "game/presentation/ColorSymbols.h"

namespace {
// Width of a box's floor symbol in cells: large enough to read on a phone from the top row.
constexpr float BOX_SYMBOL_SIZE = 1.5f;
} // namespace

void ColorSymbolPainter::OnEnable()
{
    m_Changed = ColorSymbols::OnChanged().Subscribe([this](bool on) {
        if (on) {
            Scan();
        }
    });
}

void ColorSymbolPainter::OnDisable()
{
    m_Changed.Dispose();
}

void ColorSymbolPainter::Start()
{
    // A setting that was already on raises no change, so the handler alone would miss it.
    if (ColorSymbols::Enabled()) {
        Scan();
    }
}

void ColorSymbolPainter::Update()
{
    if (!ColorSymbols::Enabled()) {
        return;
    }
    // Time gathers only while the setting is on. At 60 frames a second the default interval means
    // a scan about every 30 frames.
    m_SinceScan += engine::Time::UnscaledDeltaTime();
    if (m_SinceScan >= scanInterval) {
        Scan();
    }
}

int ColorSymbolPainter::Scan()
{
    // Any scan restarts the wait, including one run by the change handler or called from outside.
    m_SinceScan = 0.0f;
    int added = 0;
    engine::Scene& scene = gameObject().GetScene();
    // In one batch, so each marker wakes with its configuration in place.
    scene.Batch([&] {
        for (LegoBlock* brick : scene.FindObjectsOfType<LegoBlock>(true)) {
            // The marker check makes repeated scans harmless: a second one adds nothing. A brick
            // without renderers gets no marker now and is looked at again next time.
            if (brick->GetComponent<ColorSymbolMarker>() || brick->m_BlockRenderers.empty()) {
                continue;
            }
            auto& marker = brick->gameObject().AddComponent<ColorSymbolMarker>();
            marker.m_Surface = brick->m_BlockRenderers.front();
            marker.m_Placement = ColorSymbolMarker::Placement::BrickFaces;
            // The callback holds a Ref, not the bare pointer, so a brick that is gone reads as
            // NONE.
            marker.m_ColorOf
                = [ref = engine::Ref<LegoBlock>(brick)] { return ref ? ref->ColorType() : ColorType::NONE; };
            ++added;
        }
        for (CompletionBox* box : scene.FindObjectsOfType<CompletionBox>(true)) {
            if (box->GetComponent<ColorSymbolMarker>() || !box->m_Renderer) {
                continue;
            }
            auto& marker = box->gameObject().AddComponent<ColorSymbolMarker>();
            marker.m_Surface = box->m_Renderer;
            marker.m_Placement = ColorSymbolMarker::Placement::TrayFloor;
            // Still capped by the marker at 0.8 of the tray's shorter side, so the full 1.5 needs
            // a side of at least 1.875.
            marker.m_Size = BOX_SYMBOL_SIZE;
            marker.m_ColorOf
                = [ref = engine::Ref<CompletionBox>(box)] { return ref ? ref->ColorType() : ColorType::NONE; };
            ++added;
        }
    });
    return added;
}
