#include "game/common/CellGrid.h"

#include <algorithm>

namespace {
// The largest box kept dense: this many cells for each cell in use, and at least a small
// box's worth whatever the count.
constexpr std::int64_t DENSE_PER_CELL = 8;
constexpr std::int64_t DENSE_ALWAYS = std::int64_t { 1 } << 16;
} // namespace

std::int64_t CellGrid::Key(glm::ivec3 cell)
{
    // 21 bits a coordinate: more than a level may hold, negative ones included.
    constexpr std::int64_t SPAN = 1 << 21;
    constexpr std::int64_t HALF = SPAN / 2;
    return ((cell.x + HALF) * SPAN + (cell.y + HALF)) * SPAN + (cell.z + HALF);
}

void CellGrid::Reset(glm::ivec3 low, glm::ivec3 high, std::size_t cells)
{
    m_Keyed.clear();
    auto span = [](int from, int to) { return std::max<std::int64_t>(0, std::int64_t { to } - from + 1); };
    const std::int64_t sx = span(low.x, high.x);
    const std::int64_t sy = span(low.y, high.y);
    const std::int64_t sz = span(low.z, high.z);
    const std::int64_t most = std::max(DENSE_ALWAYS, DENSE_PER_CELL * static_cast<std::int64_t>(cells));
    m_Dense = sx <= most && sy <= most && sz <= most && sx * sy <= most && sx * sy * sz <= most;
    if (m_Dense) {
        const std::int64_t volume = sx * sy * sz;
        m_Low = low;
        m_Size = glm::ivec3(static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(sz));
        m_Values.assign(static_cast<std::size_t>(volume), NONE);
    } else {
        m_Size = glm::ivec3(0);
        m_Values.clear();
        m_Keyed.reserve(cells);
    }
}

void CellGrid::Set(glm::ivec3 cell, int value)
{
    if (m_Dense) {
        if (const std::ptrdiff_t at = DenseIndex(cell); at >= 0) {
            m_Values[static_cast<std::size_t>(at)] = value;
            return;
        }
        MakeKeyed();
    }
    m_Keyed[Key(cell)] = value;
}

void CellGrid::Erase(glm::ivec3 cell)
{
    if (!m_Dense) {
        m_Keyed.erase(Key(cell));
    } else if (const std::ptrdiff_t at = DenseIndex(cell); at >= 0) {
        m_Values[static_cast<std::size_t>(at)] = NONE;
    }
}

void CellGrid::MakeKeyed()
{
    m_Keyed.reserve(m_Values.size() / 4);
    for (int layer = 0; layer < m_Size.y; ++layer) {
        for (int z = 0; z < m_Size.z; ++z) {
            for (int x = 0; x < m_Size.x; ++x) {
                const glm::ivec3 cell = m_Low + glm::ivec3(x, layer, z);
                if (const int value = m_Values[static_cast<std::size_t>(DenseIndex(cell))]; value != NONE) {
                    m_Keyed.emplace(Key(cell), value);
                }
            }
        }
    }
    m_Dense = false;
    m_Size = glm::ivec3(0);
    m_Values.clear();
}
