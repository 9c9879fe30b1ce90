#pragma once
// A keyed table that authors fill in as data, with the stored form that level files and
// saved scenes hold: two parallel lists, keyData and valueData.
//
// At run time every read and write goes to the map; the lists are only the stored form.
// OnAfterDeserialize rebuilds the map from the lists (index i of both lists is one entry;
// a key that appears again overwrites the earlier value; items beyond the shorter list are
// dropped without a message). OnBeforeSerialize writes the map back to the lists.
//
// Iteration order is insertion order: a new key goes to the end, assigning to an existing key
// keeps its place, erasing and adding again moves it to the end. So a table that is loaded and
// saved back keeps the order its author wrote (a repeated key stays where it first appeared).
// Lookups are by hash; iteration yields std::pair<const K, V>, as a standard map does.

#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "game/common/LevelTypes.h"

// The save and load hooks of data that has a stored form of its own.
class ISerializationCallbackReceiver {
public:
    virtual ~ISerializationCallbackReceiver() = default;
    // Just before the owner is saved: bring the stored form up to date.
    virtual void OnBeforeSerialize() = 0;
    // Just after the owner has been loaded: rebuild the live form from the stored one.
    virtual void OnAfterDeserialize() = 0;
};

template <class K, class V> class SerializedDictionary : public ISerializationCallbackReceiver {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;

    SerializedDictionary() = default;
    SerializedDictionary(std::initializer_list<value_type> entries)
    {
        for (const auto& [key, value] : entries) {
            (*this)[key] = value;
        }
    }
    SerializedDictionary(const SerializedDictionary& other)
        : keyData(other.keyData)
        , valueData(other.valueData)
        , m_Entries(other.m_Entries)
    {
        Reindex();
    }
    SerializedDictionary& operator=(const SerializedDictionary& other)
    {
        if (this != &other) {
            keyData = other.keyData;
            valueData = other.valueData;
            // Entries hold a const key, so they cannot be assigned over one another: build a
            // fresh list and move it in.
            m_Entries = std::list<value_type>(other.m_Entries);
            Reindex();
        }
        return *this;
    }
    // Moving a std::list keeps its nodes, so the index stays valid; the emptied table is left
    // without one.
    SerializedDictionary(SerializedDictionary&& other) noexcept
        : keyData(std::move(other.keyData))
        , valueData(std::move(other.valueData))
        , m_Entries(std::move(other.m_Entries))
        , m_Index(std::move(other.m_Index))
        , m_Indexed(other.m_Indexed)
    {
        other.clear();
    }
    SerializedDictionary& operator=(SerializedDictionary&& other) noexcept
    {
        if (this != &other) {
            keyData = std::move(other.keyData);
            valueData = std::move(other.valueData);
            m_Entries = std::move(other.m_Entries);
            m_Index = std::move(other.m_Index);
            m_Indexed = other.m_Indexed;
            other.clear();
        }
        return *this;
    }

    void OnBeforeSerialize() override
    {
        keyData.clear();
        valueData.clear();
        keyData.reserve(m_Entries.size());
        valueData.reserve(m_Entries.size());
        for (const auto& [key, value] : m_Entries) {
            keyData.push_back(key);
            valueData.push_back(value);
        }
    }

    void OnAfterDeserialize() override
    {
        clear();
        for (std::size_t i = 0; i < keyData.size() && i < valueData.size(); ++i) {
            (*this)[keyData[i]] = valueData[i];
        }
    }

    // The value of key; a missing key throws std::out_of_range.
    V& at(const K& key) { return FindOrThrow(key)->second; }
    const V& at(const K& key) const { return const_cast<SerializedDictionary*>(this)->FindOrThrow(key)->second; }
    // The value of key, default-constructed and appended when missing.
    V& operator[](const K& key)
    {
        if (auto it = Locate(key); it != m_Entries.end()) {
            return it->second;
        }
        return Append(key, V {})->second;
    }

    iterator find(const K& key) { return Locate(key); }
    const_iterator find(const K& key) const { return const_cast<SerializedDictionary*>(this)->Locate(key); }
    // The value of key, or nullptr (the try-lookup).
    V* TryGet(const K& key)
    {
        auto it = Locate(key);
        return it == m_Entries.end() ? nullptr : &it->second;
    }
    const V* TryGet(const K& key) const { return const_cast<SerializedDictionary*>(this)->TryGet(key); }
    bool contains(const K& key) const { return find(key) != end(); }

    // Adds key unless present; the existing entry is left as it is. True when added.
    bool insert(const K& key, V value)
    {
        if (contains(key)) {
            return false;
        }
        Append(key, std::move(value));
        return true;
    }
    // Sets key (appended when new, in place otherwise).
    void insert_or_assign(const K& key, V value) { (*this)[key] = std::move(value); }
    // Removes key; the number of entries removed (0 or 1).
    std::size_t erase(const K& key)
    {
        auto it = Locate(key);
        if (it == m_Entries.end()) {
            return 0;
        }
        if (m_Indexed) {
            m_Index.erase(key);
        }
        m_Entries.erase(it);
        return 1;
    }
    void clear()
    {
        m_Entries.clear();
        m_Index.clear();
        m_Indexed = false;
    }

    // Room in the index for count entries, when a table of that size keeps one.
    void reserve(std::size_t count)
    {
        if (count > INDEX_FROM) {
            if (!m_Indexed) {
                Reindex(true);
            }
            m_Index.reserve(count);
        }
    }

    std::size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    iterator begin() { return m_Entries.begin(); }
    iterator end() { return m_Entries.end(); }
    const_iterator begin() const { return m_Entries.begin(); }
    const_iterator end() const { return m_Entries.end(); }

    // The stored form: parallel lists, written by OnBeforeSerialize and read by
    // OnAfterDeserialize. Loaders fill them and then call OnAfterDeserialize.
    std::vector<K> keyData;
    std::vector<V> valueData;

private:
    // Tables up to this size are searched in their order (most hold a few entries); a larger
    // one keeps an index of its keys.
    static constexpr std::size_t INDEX_FROM = 8;

    iterator Locate(const K& key)
    {
        if (m_Indexed) {
            auto it = m_Index.find(key);
            return it == m_Index.end() ? m_Entries.end() : it->second;
        }
        for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
            if (it->first == key) {
                return it;
            }
        }
        return m_Entries.end();
    }
    iterator Append(const K& key, V value)
    {
        auto it = m_Entries.emplace(m_Entries.end(), key, std::move(value));
        if (m_Indexed) {
            m_Index.emplace(key, it);
        } else if (m_Entries.size() > INDEX_FROM) {
            Reindex();
        }
        return it;
    }
    iterator FindOrThrow(const K& key)
    {
        auto it = Locate(key);
        if (it == m_Entries.end()) {
            if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
                throw std::out_of_range(
                    "SerializedDictionary: key " + std::to_string(static_cast<long long>(key)) + " is not present");
            } else {
                throw std::out_of_range("SerializedDictionary: the key is not present");
            }
        }
        return it;
    }
    // Indexed from INDEX_FROM entries on, or at any size when asked to.
    void Reindex(bool always = false)
    {
        m_Index.clear();
        m_Indexed = always || m_Entries.size() > INDEX_FROM;
        if (m_Indexed) {
            m_Index.reserve(m_Entries.size());
            for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
                m_Index.emplace(it->first, it);
            }
        }
    }

    std::list<value_type> m_Entries;
    // Every key's entry while m_Indexed, else empty.
    std::unordered_map<K, iterator> m_Index;
    bool m_Indexed = false;
};

class LegoBlock;
struct CompletionBoxTemplate;

// Colour to its display name (the colour palette).
class ColorTypeToName : public SerializedDictionary<ColorType, std::string> {
public:
    using SerializedDictionary::SerializedDictionary;
};

// Brick number to a connected brick (a brick's two connection tables).
class LegoConnectionDict : public SerializedDictionary<int, engine::Ref<LegoBlock>> {
public:
    using SerializedDictionary::SerializedDictionary;
};

// Colour to a count (the buffer's and the completion area's per-colour tallies).
class ColorToCountDict : public SerializedDictionary<ColorType, int> {
public:
    using SerializedDictionary::SerializedDictionary;
};

// Box type to the completion box template spawned for it (templates are shared records that
// build box objects; see CompletionBoxTemplate).
class BoxTypeToTemplateDict : public SerializedDictionary<BoxTypes, std::shared_ptr<const CompletionBoxTemplate>> {
public:
    using SerializedDictionary::SerializedDictionary;
};

// Difficulty to its colour on the heads-up display (red, green, blue, alpha in 0..1).
class DifficultyToColorDict : public SerializedDictionary<LevelDifficulty, glm::vec4> {
public:
    using SerializedDictionary::SerializedDictionary;
};
