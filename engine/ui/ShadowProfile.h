#pragma once
// The look of a soft shadow (UiPainter::SoftShadow) across its edge: LAYERS copies of the
// shape, each grown by Grow(i) and drawn with an anti-aliased edge one pixel wide, in a colour
// whose alpha is LayerAlpha of the shadow's. Where they overlap they blend, so the shadow darkens
// in steps towards the shape. Measured as the distance d in pixels from the shape's edge
// (positive outwards), the shadow is whole at InnerEdge and gone at OuterEdge.

namespace engine::shadow {

constexpr int LAYERS = 6;

// How far layer i (1 ... LAYERS) reaches past the shape; the outermost reaches half the blur.
constexpr float Grow(int layer, float blur)
{
    return blur * (static_cast<float>(layer) / static_cast<float>(LAYERS) - 0.5f);
}
// The alpha each layer is drawn with, for a shadow colour of alpha `alpha`.
constexpr float LayerAlpha(float alpha)
{
    return alpha * 1.6f / static_cast<float>(LAYERS);
}
constexpr float InnerEdge(float blurPx)
{
    return Grow(1, blurPx) - 1.0f;
}
constexpr float OuterEdge(float blurPx)
{
    return Grow(LAYERS, blurPx) + 1.0f;
}
// The shadow's opacity at d: 1 - the product over the layers of (1 - layerAlpha x coverage).
float Opacity(float dPx, float blurPx, float layerAlpha);

} // namespace engine::shadow
