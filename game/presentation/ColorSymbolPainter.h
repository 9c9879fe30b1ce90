#pragma once
// Puts a ColorSymbolMarker on every brick (on the faces of its opaque shell) and every
// completion box (the middle of its tray's floor) of the scene while colour symbols are on.
//
// Bricks and boxes are made by other parts at their own times (a level load, a box pool), so
// the painter looks for newcomers when the setting is switched on, at its start step, and then
// twice a second of real time while the setting stays on. Markers already added are kept;
// they hide their shapes themselves when the setting goes off.

#include "engine/core/Component.h"
#include "engine/core/Notification.h"

class ColorSymbolPainter : public engine::Component {
public:
    // Adds the missing markers now; the number added.
    int Scan();

    float scanInterval = 0.5f; // seconds of real time

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    engine::Subscription m_Changed;
    float m_SinceScan = 0.0f;
};
