/*
 * Packs a voxel figure into numbered bricks that know what lies on top of them. PackFigure copies
 * the level's settings and builds its palette, then runs one LayerPacker per layer from the bottom
 * up, handing it the placements and cover grid of the layer below for scoring. Numbers are fixed
 * once all layers are packed, since a brick's blockers are in the layer above. The last pass
 * writes the brick records and hands them to DeriveDependents.
 */
#include "tools/common/levelgen/BrickPacker.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

// One more stud is worth 4, more than one crossed seam at 3, but seams add up: a 2x2 on a single
// brick scores 16, while a 1x3 across three bricks scores 12 + 6 = 18 and wins.
constexpr int AREA_WEIGHT = 4;
constexpr int STRADDLE_BONUS = 3;
constexpr int REPEAT_PENALTY = 3;

struct Placement {
    int x = 0;
    int z = 0;
    int width = 1; // studs along x
    int depth = 1; // studs along z
};

// Index of the brick covering each cell of one layer; -1 where none.
using CoverGrid = std::map<std::pair<int, int>, int>;

// Lists both orientations of each footprint; a square is added once, as turning it changes
// nothing.
std::vector<std::pair<int, int>> Shapes(const std::vector<BlockDimensionType>& footprints)
{
    std::vector<std::pair<int, int>> shapes;
    for (BlockDimensionType type : footprints) {
        const Vector2Int size = ToFootprint(type);
        shapes.emplace_back(size.x, size.y);
        if (size.x != size.y)
            shapes.emplace_back(size.y, size.x);
    }
    return shapes;
}

// Packs a single layer. It keeps references to the figure and to the layer below, so these must
// stay alive and unmoved until Pack returns.
class LayerPacker {
public:
    LayerPacker(const VoxelFigure& figure, int layer, const std::vector<Placement>& below, const CoverGrid& belowCover)
        : m_Figure(figure)
        , m_Layer(layer)
        , m_Below(below)
        , m_BelowCover(belowCover)
    {
        for (ColorType color : BRICK_COLORS)
            m_Shapes[color] = Shapes(figure.FootprintsOf(color));
    }

    // Fills cover as it goes, with each brick's index in the returned list. PackFigure later adds
    // the layer's first id to that index to get the brick's id.
    std::vector<Placement> Pack(CoverGrid& cover)
    {
        std::vector<Placement> placed;
        const auto& grid = m_Figure.layers[static_cast<std::size_t>(m_Layer)];
        for (int z = 0; z < static_cast<int>(grid.size()); ++z) {
            for (int x = 0; x < static_cast<int>(grid[static_cast<std::size_t>(z)].size()); ++x) {
                if (m_Figure.At(m_Layer, x, z) == ColorType::NONE || cover.contains({ x, z }))
                    continue;
                Placement best = Best(x, z, cover);
                const int index = static_cast<int>(placed.size());
                for (int dx = 0; dx < best.width; ++dx) {
                    for (int dz = 0; dz < best.depth; ++dz)
                        cover[{ best.x + dx, best.z + dz }] = index;
                }
                placed.push_back(best);
            }
        }
        return placed;
    }

private:
    Placement Best(int x, int z, const CoverGrid& cover) const
    {
        const ColorType color = m_Figure.At(m_Layer, x, z);
        // The single stud is the fallback when no listed shape fits, so a coloured cell never
        // stays uncovered.
        Placement best { x, z, 1, 1 };
        int bestScore = -1000;
        for (const auto& [width, depth] : m_Shapes.at(color)) {
            Placement candidate { x, z, width, depth };
            if (!Fits(candidate, color, cover))
                continue;
            int score = Score(candidate);
            // On equal scores the earlier shape stays, so the order of the footprint list decides
            // ties.
            if (score > bestScore) {
                best = candidate;
                bestScore = score;
            }
        }
        return best;
    }

    bool Fits(const Placement& p, ColorType color, const CoverGrid& cover) const
    {
        for (int dx = 0; dx < p.width; ++dx) {
            for (int dz = 0; dz < p.depth; ++dz) {
                // The cover test is needed even ahead of the scan: a brick from an earlier row may
                // reach into this one. With a brick at x 2, z 0 that is two deep, a two-wide brick
                // at x 1, z 1 would overlap it.
                if (m_Figure.At(m_Layer, p.x + dx, p.z + dz) != color || cover.contains({ p.x + dx, p.z + dz }))
                    return false;
            }
        }
        return true;
    }

    int Score(const Placement& p) const
    {
        int score = p.width * p.depth * AREA_WEIGHT;
        // A set, so a lower brick under several studs counts once. Three different bricks below
        // mean two seams and a bonus of 6; studs with nothing beneath add nothing.
        std::set<int> under;
        for (int dx = 0; dx < p.width; ++dx) {
            for (int dz = 0; dz < p.depth; ++dz) {
                auto found = m_BelowCover.find({ p.x + dx, p.z + dz });
                if (found != m_BelowCover.end())
                    under.insert(found->second);
            }
        }
        if (under.size() > 1)
            score += STRADDLE_BONUS * static_cast<int>(under.size() - 1);
        // An exact repeat needs the same corner and the same extents: a 2x2 straight on its twin
        // drops from 16 to 13. Single studs are exempt.
        if (under.size() == 1) {
            const Placement& b = m_Below[static_cast<std::size_t>(*under.begin())];
            if (b.x == p.x && b.z == p.z && b.width == p.width && b.depth == p.depth && p.width * p.depth > 1)
                score -= REPEAT_PENALTY;
        }
        // One point is less than any other weight, so direction mainly settles near ties, and the
        // lean alternates from layer to layer.
        const bool evenLayer = m_Layer % 2 == 0;
        if ((evenLayer && p.width > p.depth) || (!evenLayer && p.depth > p.width))
            score += 1;
        return score;
    }

    const VoxelFigure& m_Figure;
    int m_Layer;
    const std::vector<Placement>& m_Below;
    const CoverGrid& m_BelowCover;
    std::map<ColorType, std::vector<std::pair<int, int>>> m_Shapes;
};

} // namespace

LevelFileData PackFigure(const VoxelFigure& figure)
{
    LevelFileData level;
    level.name = figure.name;
    level.boxType = figure.boxType;
    level.difficulty = figure.difficulty;
    level.colorSequence = figure.colorSequence;
    // The pair is a copy, so an override changes this level's value alone. If a colour is
    // overridden twice, the last entry wins. Keys and values are pushed together and so share
    // their indexes.
    for (auto [color, value] : DefaultPalette()) {
        for (const auto& [overridden, overrideValue] : figure.paletteOverrides) {
            if (overridden == color)
                value = overrideValue;
        }
        level.paletteKeys.push_back(color);
        level.paletteValues.push_back(value);
    }
    level.palette = PaletteFromStoredForm(level.paletteKeys, level.paletteValues);

    // Bricks by layer; packing already visits cells by z then x, so each layer's list is in
    // brick-number order.
    std::vector<std::vector<Placement>> layers;
    std::vector<CoverGrid> covers;
    // Named empty objects for the bottom layer, because the packer holds references to them.
    const std::vector<Placement> none;
    const CoverGrid noCover;
    for (int layer = 0; layer < static_cast<int>(figure.layers.size()); ++layer) {
        CoverGrid cover;
        LayerPacker packer(figure, layer, layer > 0 ? layers.back() : none, layer > 0 ? covers.back() : noCover);
        // Pack finishes before either vector grows; a push while it ran could move the lower layer
        // that the packer refers to.
        layers.push_back(packer.Pack(cover));
        covers.push_back(std::move(cover));
    }

    // Layers of 5, 3 and 4 bricks start at ids 0, 5 and 8. All starts are needed up front, as
    // blockers are looked up one layer higher.
    std::vector<int> firstId;
    int nextId = 0;
    for (const auto& placements : layers) {
        firstId.push_back(nextId);
        nextId += static_cast<int>(placements.size());
    }

    for (int layer = 0; layer < static_cast<int>(layers.size()); ++layer) {
        const auto& placements = layers[static_cast<std::size_t>(layer)];
        for (int i = 0; i < static_cast<int>(placements.size()); ++i) {
            const Placement& p = placements[static_cast<std::size_t>(i)];
            BrickRecord brick;
            brick.id = firstId[static_cast<std::size_t>(layer)] + i;
            brick.color = figure.At(layer, p.x, p.z);
            brick.position = { p.x, layer, p.z };
            // The stored size has its shorter side first, and the rotation tells the direction: 4
            // studs along x by 2 along z becomes size 2, 4 with rotation 90. The position stays
            // the lowest corner either way.
            if (p.width <= p.depth) {
                brick.size = { p.width, p.depth };
                brick.rotation = 0;
            } else {
                brick.size = { p.depth, p.width };
                brick.rotation = 90;
            }
            if (layer + 1 < static_cast<int>(layers.size())) {
                const CoverGrid& above = covers[static_cast<std::size_t>(layer) + 1];
                // A brick above that covers several studs is listed once, and the ids come out in
                // ascending order. The top layer skips this and keeps an empty list.
                std::set<int> blockers;
                for (int dx = 0; dx < p.width; ++dx) {
                    for (int dz = 0; dz < p.depth; ++dz) {
                        auto found = above.find({ p.x + dx, p.z + dz });
                        if (found != above.end())
                            blockers.insert(firstId[static_cast<std::size_t>(layer) + 1] + found->second);
                    }
                }
                brick.blockedBy.assign(blockers.begin(), blockers.end());
            }
            // Bricks are appended in id order, so a brick's id is also its index in the list.
            level.bricks.push_back(std::move(brick));
        }
    }
    // Must come last, when the blockedBy list of every brick is filled in.
    DeriveDependents(level.bricks);
    return level;
}
