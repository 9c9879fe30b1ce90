#pragma once
// A half-line in world space, and an axis-aligned box (centre and half size).

#include <glm/glm.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin { 0.0f };
    glm::vec3 direction { 0.0f, 0.0f, 1.0f }; // unit length

    Ray() = default;
    // The direction is normalised here.
    Ray(const glm::vec3& o, const glm::vec3& d)
        : origin(o)
        , direction(glm::normalize(d))
    { }

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
    glm::vec3 center { 0.0f };
    glm::vec3 extents { 0.0f }; // half the size on each axis, never negative

    Bounds() = default;
    Bounds(const glm::vec3& c, const glm::vec3& size)
        : center(c)
        , extents(size * 0.5f)
    { }
    static Bounds FromMinMax(const glm::vec3& lo, const glm::vec3& hi)
    {
        Bounds b;
        b.SetMinMax(lo, hi);
        return b;
    }

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    void SetMinMax(const glm::vec3& lo, const glm::vec3& hi)
    {
        center = (lo + hi) * 0.5f;
        extents = glm::abs(hi - lo) * 0.5f;
    }

    // Grows the box just enough to hold the point / the other box.
    void Encapsulate(const glm::vec3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }
    void Encapsulate(const Bounds& other) { SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max())); }
    // Inclusive of the faces.
    bool Contains(const glm::vec3& point) const
    {
        const glm::vec3 d = glm::abs(point - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& other) const
    {
        const glm::vec3 d = glm::abs(other.center - center);
        const glm::vec3 e = extents + other.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    // The axis-aligned box that holds this box after the affine transform m.
    Bounds Transformed(const glm::mat4& m) const
    {
        Bounds b;
        b.center = glm::vec3(m * glm::vec4(center, 1.0f));
        const glm::mat3 a = glm::mat3(m);
        for (int i = 0; i < 3; ++i) {
            b.extents[i]
                = glm::abs(a[0][i]) * extents.x + glm::abs(a[1][i]) * extents.y + glm::abs(a[2][i]) * extents.z;
        }
        return b;
    }
};

} // namespace engine
