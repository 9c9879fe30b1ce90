#pragma once
// A table from the stud cells (x, layer, z) of a figure to small whole numbers (an index into
// the caller's own list). Within the box of cells it is set up for it is a dense array, read
// and written without hashing and emptied with one fill: a figure's cells are packed close, so
// the box holds a few times the cells in use at most. A box too large for that (bricks strewn
// far apart) and a cell set outside the box make it a keyed table instead; it answers the
// same either way. Coordinates lie within +-2^20 (levels hold far less).

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

class CellGrid {
public:
    static constexpr int NONE = -1;

    // Starts over, empty, for about `cells` cells lying within low ... high (both included).
    void Reset(glm::ivec3 low, glm::ivec3 high, std::size_t cells);
    // The value of the cell, or NONE.
    int Find(glm::ivec3 cell) const
    {
        if (m_Dense) {
            const std::ptrdiff_t at = DenseIndex(cell);
            return at < 0 ? NONE : m_Values[static_cast<std::size_t>(at)];
        }
        auto it = m_Keyed.find(Key(cell));
        return it == m_Keyed.end() ? NONE : it->second;
    }
    // value >= 0.
    void Set(glm::ivec3 cell, int value);
    void Erase(glm::ivec3 cell);

private:
    // Where the cell lies in the dense array, or -1 outside its box.
    std::ptrdiff_t DenseIndex(glm::ivec3 cell) const
    {
        const glm::ivec3 d = cell - m_Low;
        if (d.x < 0 || d.y < 0 || d.z < 0 || d.x >= m_Size.x || d.y >= m_Size.y || d.z >= m_Size.z) {
            return -1;
        }
        return (static_cast<std::ptrdiff_t>(d.y) * m_Size.z + d.z) * m_Size.x + d.x;
    }
    static std::int64_t Key(glm::ivec3 cell);
    // From the dense array to the keyed table, every held cell kept.
    void MakeKeyed();

    bool m_Dense = true;
    glm::ivec3 m_Low { 0 };
    glm::ivec3 m_Size { 0 }; // cells along each axis; none at all before the first Reset
    std::vector<int> m_Values; // dense: by DenseIndex, NONE where empty
    std::unordered_map<std::int64_t, int> m_Keyed;
};
