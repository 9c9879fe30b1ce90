#include "game/figure/FigureCoverage.h"

#include <algorithm>

#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/figure/LegoBlock.h"

bool FigureCoverage::Occupied(int x, int layer, int z) const
{
    return m_Cells.Find({ x, layer, z }) != CellGrid::NONE;
}

void FigureCoverage::Build(const std::vector<engine::Ref<LegoBlock>>& bricks)
{
    m_Entries.clear();
    m_ByBrick.clear();
    m_Entries.reserve(bricks.size());
    glm::ivec3 low(0);
    glm::ivec3 high(-1);
    std::size_t cells = 0;
    for (const auto& ref : bricks) {
        if (LegoBlock* b = ref.Get(); b && !b->WasRemoved() && b->m_HasGridCell) {
            Entry entry;
            entry.brick = b;
            entry.cell = b->m_GridCell;
            entry.extent = glm::ivec2(b->m_GridExtent.x, b->m_GridExtent.y);
            const glm::ivec3 last = entry.cell + glm::ivec3(entry.extent.x - 1, 0, entry.extent.y - 1);
            low = m_Entries.empty() ? entry.cell : glm::min(low, entry.cell);
            high = m_Entries.empty() ? last : glm::max(high, last);
            cells += static_cast<std::size_t>(std::max(0, entry.extent.x * entry.extent.y));
            m_Entries.push_back(entry);
        }
    }
    m_Cells.Reset(low, high, cells);
    m_AllCells.Reset(low, high, cells);
    m_ByBrick.reserve(m_Entries.size());
    for (std::size_t i = 0; i < m_Entries.size(); ++i) {
        Place(m_Entries[i], true);
        m_ByBrick.emplace_back(m_Entries[i].brick, static_cast<int>(i));
    }
    std::sort(m_ByBrick.begin(), m_ByBrick.end());
    // In the list's order, which is the order the bricks lie in memory (each one's look
    // depends only on the cells, so any order gives the same).
    for (const Entry& entry : m_Entries) {
        Refresh(*entry.brick, &entry);
    }
}

FigureCoverage::Entry* FigureCoverage::Find(const LegoBlock& brick)
{
    auto it = std::lower_bound(m_ByBrick.begin(), m_ByBrick.end(), &brick,
        [](const std::pair<const LegoBlock*, int>& e, const LegoBlock* b) { return e.first < b; });
    if (it == m_ByBrick.end() || it->first != &brick) {
        return nullptr;
    }
    Entry& entry = m_Entries[static_cast<std::size_t>(it->second)];
    return entry.left ? nullptr : &entry;
}

void FigureCoverage::Place(const Entry& entry, bool covering)
{
    const int index = static_cast<int>(&entry - m_Entries.data());
    for (int x = 0; x < entry.extent.x; ++x) {
        for (int z = 0; z < entry.extent.y; ++z) {
            const glm::ivec3 cell = entry.cell + glm::ivec3(x, 0, z);
            m_AllCells.Set(cell, index);
            if (covering) {
                m_Cells.Set(cell, index);
            } else if (m_Cells.Find(cell) == index) {
                m_Cells.Erase(cell);
            }
        }
    }
}

void FigureCoverage::Leave(LegoBlock& brick)
{
    Entry* entry = Find(brick);
    if (!entry) {
        return;
    }
    Place(*entry, false);
    entry->left = true;
    for (int x = 0; x < entry->extent.x; ++x) {
        for (int z = 0; z < entry->extent.y; ++z) {
            m_AllCells.Erase(entry->cell + glm::ivec3(x, 0, z));
        }
    }
    Refresh(brick, nullptr);
    RefreshAround(brick);
}

void FigureCoverage::SetMoving(LegoBlock& brick, bool moving)
{
    if (Entry* entry = Find(brick)) {
        entry->moves = std::max(0, entry->moves + (moving ? 1 : -1));
        Update(*entry);
    }
}

void FigureCoverage::SetSeeThrough(LegoBlock& brick, bool seeThrough)
{
    if (Entry* entry = Find(brick)) {
        entry->seeThrough = seeThrough;
        Update(*entry);
    }
}

void FigureCoverage::Update(Entry& entry)
{
    const bool covering = entry.moves == 0 && !entry.seeThrough;
    if (covering == entry.covering) {
        return;
    }
    entry.covering = covering;
    Place(entry, covering);
    Refresh(*entry.brick, &entry);
    RefreshAround(*entry.brick);
}

void FigureCoverage::RefreshAround(const LegoBlock& brick)
{
    const glm::ivec3 c = brick.m_GridCell;
    std::vector<int> seen;
    for (int layer = c.y - 1; layer <= c.y + 1; ++layer) {
        for (int x = c.x - 1; x <= c.x + brick.m_GridExtent.x; ++x) {
            for (int z = c.z - 1; z <= c.z + brick.m_GridExtent.y; ++z) {
                const int index = m_AllCells.Find({ x, layer, z });
                if (index != CellGrid::NONE && m_Entries[static_cast<std::size_t>(index)].brick != &brick
                    && std::find(seen.begin(), seen.end(), index) == seen.end()) {
                    seen.push_back(index);
                }
            }
        }
    }
    for (const int index : seen) {
        const Entry& entry = m_Entries[static_cast<std::size_t>(index)];
        Refresh(*entry.brick, entry.left ? nullptr : &entry);
    }
}

void FigureCoverage::Refresh(LegoBlock& brick, const Entry* entry) const
{
    if (brick.m_BlockRenderers.empty()) {
        return;
    }
    engine::MeshRenderer* shell = brick.m_BlockRenderers.front().Get();
    if (!shell) {
        return;
    }
    const Vector2Int studs = brick.BlockDimension();
    if (!entry || !entry->covering) {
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
