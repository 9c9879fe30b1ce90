#pragma once
// Procedural meshes for the game's bricks, boxes, markers and backdrop. Each result is cached
// by its parameters and shared: do not edit a returned mesh, copy it first.
// Units: one stud is one world unit wide; one brick layer is BRICK_HEIGHT tall.

#include <cstdint>

#include "engine/gfx/Mesh.h"

namespace engine {

class MeshFactory {
public:
    static constexpr float BRICK_HEIGHT = 1.2f;
    static constexpr float STUD_HEIGHT = 0.2f;
    static constexpr float STUD_RADIUS = 0.3f;

    // A toy brick with studsX x studsZ studs on top, footprint studsX x studsZ units (x by z),
    // body BRICK_HEIGHT tall with rounded edges, studs centred on each unit cell. Origin at
    // the centre of the bottom face. Counts below 1 are raised to 1. Lighter bricks follow it
    // (Mesh::Lighter: fewer facets on the roundings and the studs), each with its shapeError
    // measured against the true brick, for drawing it small on screen.
    static MeshPtr Brick(int studsX, int studsZ);
    // The same brick with only some of its parts drawn, for a brick whose other parts nothing
    // can see: stud (i, k) is drawn when bit i * studsZ + k of studs is set; with body false
    // nothing is drawn at all. The vertices (and so the bounds) stay those of the whole brick,
    // only triangles are left out, so it lines up pixel for pixel with Brick(). Its lighter
    // meshes are the same part of Brick()'s lighter ones.
    static MeshPtr BrickPart(int studsX, int studsZ, std::uint64_t studs, bool body);
    // Every stud of a brick of that footprint (bits 0 .. studsX * studsZ - 1).
    static std::uint64_t AllStuds(int studsX, int studsZ);
    // An open tray of cols x rows cells (x by z) of size cell, with raised separators between
    // the cells and walls around. Origin at the centre of the floor's top face.
    // Submesh 0 is the outer shell (walls, rim, underside), submesh 1 the floor and separators.
    static MeshPtr BoxTray(int cols, int rows, float cell = 1.0f);
    // A flat pad with rounded corners, 2.2 x 2.2 units, 0.1 thick, bottom at y = 0.
    static MeshPtr HoldMarker();
    // A 400 x 400 plane at y = 0 facing up.
    static MeshPtr Ground();
    // A unit cube centred on the origin.
    static MeshPtr Cube();
    // A unit square in the xy plane, centred, facing -z (towards a camera looking along +z).
    static MeshPtr Quad();
    // A low-poly sphere of radius 0.5.
    static MeshPtr Sphere();
};

} // namespace engine
