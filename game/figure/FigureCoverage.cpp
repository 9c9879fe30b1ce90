#include "game/figure/FigureCoverage.h"

#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/figure/LegoBlock.h"

std::int64_t FigureCoverage::Key(int x, int layer, int z)
{
    // 21 bits a coordinate: more than a level may hold, negative ones included.
    constexpr std::int64_t SPAN = 1 << 21;
    constexpr std::int64_t HALF = SPAN / 2;
    return ((x + HALF) * SPAN + (layer + HALF)) * SPAN + (z + HALF);
}

bool FigureCoverage::Occupied(int x, int layer, int z) const
{
    return m_Cells.contains(Key(x, layer, z));
}

void FigureCoverage::Build(const std::vector<engine::Ref<LegoBlock>>& bricks)
{
    m_Cells.clear();
    m_AllCells.clear();
    m_Entries.clear();
    m_Entries.reserve(bricks.size());
    m_Cells.reserve(bricks.size() * 2);
    m_AllCells.reserve(bricks.size() * 2);
    for (const auto& ref : bricks) {
        if (LegoBlock* b = ref.Get(); b && !b->WasRemoved() && b->m_HasGridCell) {
            m_Entries[b] = Entry { ref, true, 0 };
            Place(*b, true);
        }
    }
    // In the list's order, which is the order the bricks lie in memory (each one's look
    // depends only on the cells, so any order gives the same).
    for (const auto& ref : bricks) {
        if (LegoBlock* b = ref.Get(); b && m_Entries.contains(b)) {
            Refresh(*b);
        }
    }
}

void FigureCoverage::Place(LegoBlock& brick, bool covering)
{
    const glm::ivec3 c = brick.m_GridCell;
    for (int x = 0; x < brick.m_GridExtent.x; ++x) {
        for (int z = 0; z < brick.m_GridExtent.y; ++z) {
            const std::int64_t key = Key(c.x + x, c.y, c.z + z);
            m_AllCells[key] = &brick;
            if (covering) {
                m_Cells[key] = &brick;
            } else if (auto it = m_Cells.find(key); it != m_Cells.end() && it->second == &brick) {
                m_Cells.erase(it);
            }
        }
    }
}

void FigureCoverage::Leave(LegoBlock& brick)
{
    auto it = m_Entries.find(&brick);
    if (it == m_Entries.end()) {
        return;
    }
    Place(brick, false);
    m_Entries.erase(it);
    const glm::ivec3 c = brick.m_GridCell;
    for (int x = 0; x < brick.m_GridExtent.x; ++x) {
        for (int z = 0; z < brick.m_GridExtent.y; ++z) {
            m_AllCells.erase(Key(c.x + x, c.y, c.z + z));
        }
    }
    Refresh(brick);
    RefreshAround(brick);
}

void FigureCoverage::SetMoving(LegoBlock& brick, bool moving)
{
    auto it = m_Entries.find(&brick);
    if (it == m_Entries.end()) {
        return;
    }
    it->second.moves = std::max(0, it->second.moves + (moving ? 1 : -1));
    Update(brick, it->second);
}

void FigureCoverage::SetSeeThrough(LegoBlock& brick, bool seeThrough)
{
    auto it = m_Entries.find(&brick);
    if (it == m_Entries.end()) {
        return;
    }
    it->second.seeThrough = seeThrough;
    Update(brick, it->second);
}

void FigureCoverage::Update(LegoBlock& brick, Entry& entry)
{
    const bool covering = entry.moves == 0 && !entry.seeThrough;
    if (covering == entry.covering) {
        return;
    }
    entry.covering = covering;
    Place(brick, covering);
    Refresh(brick);
    RefreshAround(brick);
}

void FigureCoverage::RefreshAround(const LegoBlock& brick)
{
    const glm::ivec3 c = brick.m_GridCell;
    std::vector<LegoBlock*> seen;
    for (int layer = c.y - 1; layer <= c.y + 1; ++layer) {
        for (int x = c.x - 1; x <= c.x + brick.m_GridExtent.x; ++x) {
            for (int z = c.z - 1; z <= c.z + brick.m_GridExtent.y; ++z) {
                auto it = m_AllCells.find(Key(x, layer, z));
                if (it != m_AllCells.end() && it->second != &brick
                    && std::find(seen.begin(), seen.end(), it->second) == seen.end()) {
                    seen.push_back(it->second);
                }
            }
        }
    }
    for (LegoBlock* b : seen) {
        Refresh(*b);
    }
}

void FigureCoverage::Refresh(LegoBlock& brick)
{
    if (brick.m_BlockRenderers.empty()) {
        return;
    }
    engine::MeshRenderer* shell = brick.m_BlockRenderers.front().Get();
    if (!shell) {
        return;
    }
    const Vector2Int studs = brick.BlockDimension();
    auto it = m_Entries.find(&brick);
    if (it == m_Entries.end() || !it->second.covering) {
        shell->SetMesh(engine::MeshFactory::Brick(studs.x, studs.y));
        return;
    }
    const glm::ivec3 c = brick.m_GridCell;
    // Drawn at all: some cell around it is free (below the ground counts as free).
    bool enclosed = c.y > 0;
    for (int layer = c.y - 1; enclosed && layer <= c.y + 1; ++layer) {
        for (int x = c.x - 1; enclosed && x <= c.x + brick.m_GridExtent.x; ++x) {
            for (int z = c.z - 1; enclosed && z <= c.z + brick.m_GridExtent.y; ++z) {
                const bool own = layer == c.y && x >= c.x && x < c.x + brick.m_GridExtent.x && z >= c.z
                    && z < c.z + brick.m_GridExtent.y;
                enclosed = own || Occupied(x, layer, z);
            }
        }
    }
    std::uint64_t shown = 0;
    for (std::size_t s = 0; s < brick.m_StudCells.size() && s < 64; ++s) {
        const glm::ivec2 cell = brick.m_StudCells[s];
        if (!Occupied(cell.x, c.y + 1, cell.y)) {
            shown |= 1ull << s;
        }
    }
    shell->SetMesh(engine::MeshFactory::BrickPart(studs.x, studs.y, shown, !enclosed));
}
