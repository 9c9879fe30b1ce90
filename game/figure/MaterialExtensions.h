#pragma once
// Switches a material between the opaque and the alpha-blended render state. Besides the
// engine's own render state (mode, depth writing, queue) both write the named blend
// properties, keywords and the "RenderType" tag that shaders of either property family read.
//
// The two are deliberately not mirror images: SetTransparent also serves the second family
// ("_Surface", "_Blend", "_ZWriteControl" and the surface-type keywords); SetOpaque leaves
// those as they are and writes "_Mode" whether or not the material had it.

namespace engine {
class Material;
}

class MaterialExtensions {
public:
    // Throws std::invalid_argument for a missing material.
    static void SetOpaque(engine::Material* mat);
    // Does nothing for a missing material.
    static void SetTransparent(engine::Material* mat);
};
