#include "game/common/LevelTextReader.h"

#include <charconv>
#include <string>

namespace {

// What the quick reader leaves to the general one; never shown to anyone.
struct NotQuick { };

// A cursor over the text that reads JSON values of the few forms a level file uses. Each
// reading either returns the value or throws NotQuick.
class Cursor {
public:
    explicit Cursor(std::string_view text)
        : m_At(text.data())
        , m_End(text.data() + text.size())
    { }

    // Skips JSON whitespace, then takes c if it comes next.
    bool Take(char c)
    {
        SkipSpace();
        if (m_At != m_End && *m_At == c) {
            ++m_At;
            return true;
        }
        return false;
    }
    void Expect(char c)
    {
        if (!Take(c))
            throw NotQuick {};
    }
    bool AtEnd()
    {
        SkipSpace();
        return m_At == m_End;
    }

    // A string of printable ASCII without escapes; a view into the text.
    std::string_view String()
    {
        Expect('"');
        const char* start = m_At;
        while (m_At != m_End) {
            const auto c = static_cast<unsigned char>(*m_At);
            if (c == '"') {
                std::string_view text(start, static_cast<std::size_t>(m_At - start));
                ++m_At;
                return text;
            }
            // Escapes and multi-byte characters are left to the general reader, which decodes
            // and checks them; control characters are not JSON.
            if (c < 0x20 || c >= 0x80 || c == '\\')
                throw NotQuick {};
            ++m_At;
        }
        throw NotQuick {};
    }

    // A whole number of at most nine digits, so it is read exactly and fits an int. A
    // fraction or an exponent, even ".0", is left to the general reader.
    int Int()
    {
        SkipSpace();
        const bool negative = m_At != m_End && *m_At == '-';
        if (negative)
            ++m_At;
        if (m_At == m_End || !IsDigit(*m_At))
            throw NotQuick {};
        int value = 0;
        if (*m_At == '0') {
            ++m_At;
        } else {
            for (int digits = 0; m_At != m_End && IsDigit(*m_At); ++digits, ++m_At) {
                if (digits == 9)
                    throw NotQuick {};
                value = value * 10 + (*m_At - '0');
            }
        }
        // "01" is not JSON; "1.5" and "1e3" are numbers of another kind.
        if (m_At != m_End && (IsDigit(*m_At) || *m_At == '.' || *m_At == 'e' || *m_At == 'E'))
            throw NotQuick {};
        return negative ? -value : value;
    }

    // Any JSON number, as the nearest double (what the general reader's parse gives too).
    double Number()
    {
        SkipSpace();
        const char* start = m_At;
        if (m_At != m_End && *m_At == '-')
            ++m_At;
        if (m_At == m_End || !IsDigit(*m_At))
            throw NotQuick {};
        if (*m_At == '0')
            ++m_At;
        else
            SkipDigits();
        if (m_At != m_End && *m_At == '.') {
            ++m_At;
            if (m_At == m_End || !IsDigit(*m_At))
                throw NotQuick {};
            SkipDigits();
        }
        if (m_At != m_End && (*m_At == 'e' || *m_At == 'E')) {
            ++m_At;
            if (m_At != m_End && (*m_At == '+' || *m_At == '-'))
                ++m_At;
            if (m_At == m_End || !IsDigit(*m_At))
                throw NotQuick {};
            SkipDigits();
        }
        if (m_At != m_End && IsDigit(*m_At))
            throw NotQuick {};
        double value = 0.0;
        // Out of range (1e400) and underflow alike go to the general reader.
        auto [end, ec] = std::from_chars(start, m_At, value);
        if (ec != std::errc() || end != m_At)
            throw NotQuick {};
        return value;
    }

    // The items of a list: item() reads one, after the opening bracket and each comma.
    template <class Item> void List(Item&& item)
    {
        Expect('[');
        if (Take(']'))
            return;
        do {
            item();
        } while (Take(','));
        Expect(']');
    }

    // The members of an object: member(key) reads the value after the colon.
    template <class Member> void Object(Member&& member)
    {
        Expect('{');
        if (Take('}'))
            return;
        do {
            const std::string_view key = String();
            Expect(':');
            member(key);
        } while (Take(','));
        Expect('}');
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    void SkipDigits()
    {
        while (m_At != m_End && IsDigit(*m_At))
            ++m_At;
    }
    void SkipSpace()
    {
        while (m_At != m_End && (*m_At == ' ' || *m_At == '\n' || *m_At == '\r' || *m_At == '\t'))
            ++m_At;
    }

    const char* m_At;
    const char* m_End;
};

// Marks a key as read; a key given twice goes to the general reader (JSON lets a later one
// win, and that reader knows which).
void Once(bool& seen)
{
    if (seen)
        throw NotQuick {};
    seen = true;
}

template <class T> T Known(const std::optional<T>& value)
{
    if (!value)
        throw NotQuick {};
    return *value;
}

BrickRecord ReadBrick(Cursor& in)
{
    BrickRecord brick;
    bool id = false, color = false, size = false, position = false, rotation = false, blockedBy = false;
    in.Object([&](std::string_view key) {
        if (key == "id") {
            Once(id);
            brick.id = in.Int();
            if (brick.id < 0)
                throw NotQuick {};
        } else if (key == "color") {
            Once(color);
            brick.color = Known(ColorTypeFromString(in.String()));
        } else if (key == "size") {
            Once(size);
            in.Expect('[');
            brick.size.x = in.Int();
            in.Expect(',');
            brick.size.y = in.Int();
            in.Expect(']');
            if (!BlockDimensionTypeOf(brick.size))
                throw NotQuick {};
        } else if (key == "position") {
            Once(position);
            in.Expect('[');
            for (int i = 0; i < 3; ++i) {
                if (i > 0)
                    in.Expect(',');
                brick.position[i] = in.Int();
            }
            in.Expect(']');
            if (brick.position.y < 0 || brick.position.y > MAX_BRICK_LAYER)
                throw NotQuick {};
            for (int axis : { 0, 2 }) {
                if (brick.position[axis] < -MAX_BRICK_COORDINATE || brick.position[axis] > MAX_BRICK_COORDINATE)
                    throw NotQuick {};
            }
        } else if (key == "rotation") {
            Once(rotation);
            brick.rotation = in.Int();
            if (brick.rotation != 0 && brick.rotation != 90)
                throw NotQuick {};
        } else if (key == "blockedBy") {
            Once(blockedBy);
            in.List([&] { brick.blockedBy.push_back(in.Int()); });
        } else {
            throw NotQuick {};
        }
    });
    if (!(id && color && size && position && rotation && blockedBy))
        throw NotQuick {};
    return brick;
}

glm::vec4 ReadColorValue(Cursor& in)
{
    glm::vec4 color;
    in.Expect('[');
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            in.Expect(',');
        const double v = in.Number();
        if (!(v >= 0.0 && v <= 1.0))
            throw NotQuick {};
        color[i] = static_cast<float>(v);
    }
    in.Expect(']');
    return color;
}

LevelFileData ReadLevel(Cursor& in)
{
    LevelFileData level;
    bool name = false, boxType = false, difficulty = false, palette = false, sequence = false, bricks = false;
    in.Object([&](std::string_view key) {
        if (key == "name") {
            Once(name);
            level.name = std::string(in.String());
            if (level.name.empty())
                throw NotQuick {};
        } else if (key == "boxType") {
            Once(boxType);
            level.boxType = Known(BoxTypesFromString(in.String()));
        } else if (key == "difficulty") {
            Once(difficulty);
            level.difficulty = Known(LevelDifficultyFromString(in.String()));
        } else if (key == "palette") {
            Once(palette);
            in.Object([&](std::string_view colorName) {
                const ColorType color = Known(ColorTypeFromString(colorName));
                for (ColorType earlier : level.paletteKeys) {
                    if (earlier == color)
                        throw NotQuick {};
                }
                level.paletteKeys.push_back(color);
                level.paletteValues.push_back(ReadColorValue(in));
            });
        } else if (key == "colorSequence") {
            Once(sequence);
            in.List([&] {
                if (level.colorSequence.size() == MAX_COLOR_SEQUENCE)
                    throw NotQuick {};
                level.colorSequence.push_back(Known(ColorTypeFromString(in.String())));
            });
        } else if (key == "bricks") {
            Once(bricks);
            in.List([&] {
                if (level.bricks.size() == MAX_LEVEL_BRICKS)
                    throw NotQuick {};
                level.bricks.push_back(ReadBrick(in));
            });
        } else {
            throw NotQuick {};
        }
    });
    if (!(name && boxType && difficulty && sequence && bricks) || !in.AtEnd())
        throw NotQuick {};
    if (!palette) {
        for (const auto& [color, value] : DefaultPalette()) {
            level.paletteKeys.push_back(color);
            level.paletteValues.push_back(value);
        }
    }
    level.palette = PaletteFromStoredForm(level.paletteKeys, level.paletteValues);
    return level;
}

} // namespace

std::optional<LevelFileData> ReadLevelTextQuickly(std::string_view text)
{
    Cursor in(text);
    try {
        return ReadLevel(in);
    } catch (const NotQuick&) {
        return std::nullopt;
    }
}
