#include "engine/ui/ShadowProfile.h"

#include <algorithm>

namespace engine::shadow {

float Opacity(float dPx, float blurPx, float layerAlpha)
{
    float clear = 1.0f;
    for (int i = 1; i <= LAYERS; ++i) {
        // The anti-aliased edge: whole half a pixel inside the layer's edge, none half a pixel out.
        const float coverage = std::clamp(Grow(i, blurPx) + 0.5f - dPx, 0.0f, 1.0f);
        clear *= 1.0f - layerAlpha * coverage;
    }
    return 1.0f - clear;
}

} // namespace engine::shadow
