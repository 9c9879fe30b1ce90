#pragma once
// Turns a voxel figure into a level: bricks, their numbers and their blocking graph.
//
// Packing, layer by layer and colour by colour: cells are visited row by row (z, then x); at
// the first cell not yet covered the packer places the best brick whose lowest corner is that
// cell and whose cells are all uncovered and of the same colour. Bigger bricks score higher;
// a brick that rests on several bricks of the layer below (straddling their seams) scores
// extra, and one that would repeat a brick below exactly scores less, so joints stagger
// between layers as in a real build. Even layers lean to bricks long along x, odd ones along z.
//
// Numbering: bottom layer first, then by z, then by x of the lowest corner; ids are 0 ... n-1.
// Blocking: a brick is blocked by every brick of the next layer up that covers one of its
// studs.

#include "game/common/LevelFile.h"
#include "tools/common/levelgen/VoxelFigure.h"

LevelFileData PackFigure(const VoxelFigure& figure);
