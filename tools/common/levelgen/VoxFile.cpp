/*
 * Reads and writes MagicaVoxel files, a tree of chunks with little-endian sizes. LoadVox fetches
 * the bytes and passes them to ParseVox, which checks the header and the MAIN chunk and lets
 * ReadModelChunks collect the first model and the palette. The helpers report bad input by
 * throwing VoxError, which ParseVox turns into a message with the file name. WriteVox goes the
 * other way and builds the chunks from the inside out, because a chunk's sizes precede its data.
 */
#include "tools/common/levelgen/VoxFile.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Marks errors in the file's content. ParseVox catches this type alone, so other exceptions, such
// as running out of memory, pass through to the caller.
struct VoxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A cursor over the part of the bytes from begin up to end. Offsets count from the start of the
// whole file, so a chunk's position can be handed to another Reader unchanged.
class Reader {
public:
    Reader(std::string_view bytes, std::size_t begin, std::size_t end)
        : m_Bytes(bytes)
        , m_At(begin)
        , m_End(end)
    { }

    bool AtEnd() const { return m_At >= m_End; }
    std::size_t Position() const { return m_At; }

    std::string_view Take(std::size_t count, const char* what)
    {
        // Comparing with what is left, instead of adding count to the position, cannot overflow on
        // a huge count.
        if (m_End - m_At < count)
            throw VoxError(std::string("truncated ") + what);
        std::string_view part = m_Bytes.substr(m_At, count);
        m_At += count;
        return part;
    }

    std::int32_t Int(const char* what)
    {
        const std::string_view b = Take(4, what);
        // Put together byte by byte, lowest first, so the host's byte order plays no part: 2C 01
        // 00 00 reads as 300. The inner cast to an unsigned byte stops a negative char from
        // spreading its sign into the higher bytes.
        const auto u = static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[0]))
            | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[1])) << 8
            | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[2])) << 16
            | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[3])) << 24;
        return static_cast<std::int32_t>(u);
    }

private:
    std::string_view m_Bytes;
    std::size_t m_At;
    std::size_t m_End;
};

struct Chunk {
    std::string id;
    std::size_t content = 0; // offset of the content
    std::size_t contentSize = 0;
    std::size_t children = 0; // offset of the children
    std::size_t childrenSize = 0;
};

// Reads the 12 header bytes and leaves the reader at the start of the content, so the caller has
// to step over content and children itself. The limit is the end of the enclosing data, which the
// chunk may not pass.
Chunk ReadChunkHeader(Reader& reader, std::size_t limit)
{
    Chunk chunk;
    chunk.id = std::string(reader.Take(4, "chunk id"));
    // The id can end up in an error message, so unprintable bytes become question marks.
    for (char& c : chunk.id) {
        if (c < 32 || c > 126)
            c = '?';
    }
    const std::int32_t n = reader.Int("chunk size");
    const std::int32_t m = reader.Int("chunk size");
    // Checked before the casts below, which would turn a negative size into a huge one.
    if (n < 0 || m < 0)
        throw VoxError("chunk " + chunk.id + " has a negative size");
    chunk.content = reader.Position();
    chunk.contentSize = static_cast<std::size_t>(n);
    chunk.children = chunk.content + chunk.contentSize;
    chunk.childrenSize = static_cast<std::size_t>(m);
    if (chunk.children + chunk.childrenSize > limit || chunk.children < chunk.content)
        throw VoxError("chunk " + chunk.id + " runs past the end of the file");
    return chunk;
}

void ReadModelChunks(std::string_view bytes, const Chunk& main, VoxModel& model)
{
    Reader children(bytes, main.children, main.children + main.childrenSize);
    bool haveSize = false;
    bool haveVoxels = false;
    while (!children.AtEnd()) {
        const Chunk chunk = ReadChunkHeader(children, main.children + main.childrenSize);
        // Steps over the whole chunk before looking inside, so the walk reaches the next chunk
        // whatever this one holds. The content gets its own Reader, which cannot run into the
        // neighbouring chunk.
        children.Take(chunk.contentSize + chunk.childrenSize, "chunk");
        Reader content(bytes, chunk.content, chunk.content + chunk.contentSize);
        if (chunk.id == "SIZE") {
            // Each SIZE chunk is counted, but the first one alone sets the dimensions; later
            // models add nothing but to this count.
            ++model.models;
            if (!haveSize) {
                model.sizeX = content.Int("SIZE");
                model.sizeY = content.Int("SIZE");
                model.sizeZ = content.Int("SIZE");
                if (model.sizeX <= 0 || model.sizeY <= 0 || model.sizeZ <= 0 || model.sizeX > 256 || model.sizeY > 256
                    || model.sizeZ > 256)
                    throw VoxError("SIZE is outside 1 ... 256");
                haveSize = true;
            }
        } else if (chunk.id == "XYZI") {
            // The size has to be known first, because voxels are checked against it as they are
            // read.
            if (!haveSize)
                throw VoxError("XYZI comes before SIZE");
            if (!haveVoxels) {
                const std::int32_t count = content.Int("XYZI");
                // Reading the count has already proved that the content holds 4 bytes, so the
                // subtraction cannot wrap. Three voxels need 12 bytes after the count, a content
                // size of at least 16.
                if (count < 0 || static_cast<std::size_t>(count) * 4 > chunk.contentSize - 4)
                    throw VoxError("XYZI holds fewer voxels than it counts");
                if (static_cast<std::size_t>(count) > MAX_VOX_VOXELS)
                    throw VoxError("the model holds " + std::to_string(count) + " voxels; at most "
                        + std::to_string(MAX_VOX_VOXELS) + " make a level");
                for (std::int32_t i = 0; i < count; ++i) {
                    const std::string_view v = content.Take(4, "XYZI");
                    VoxModel::Voxel voxel { static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]),
                        static_cast<std::uint8_t>(v[2]), static_cast<std::uint8_t>(v[3]) };
                    // Coordinates start at 0, so a size of 8 allows 0 to 7.
                    if (voxel.x >= model.sizeX || voxel.y >= model.sizeY || voxel.z >= model.sizeZ)
                        throw VoxError("a voxel lies outside the model's SIZE");
                    if (voxel.colorIndex == 0)
                        throw VoxError("a voxel has colour index 0");
                    model.voxels.push_back(voxel);
                }
                haveVoxels = true;
            }
        } else if (chunk.id == "RGBA") {
            // The 256 entries are kept in file order, without shifting them to match the voxels'
            // colour indexes. If the file has several RGBA chunks, the last one stays.
            std::array<std::array<std::uint8_t, 4>, 256> palette {};
            for (auto& colour : palette) {
                const std::string_view c = content.Take(4, "RGBA");
                for (int k = 0; k < 4; ++k)
                    colour[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(c[static_cast<std::size_t>(k)]);
            }
            model.palette = palette;
        }
        // Other chunks (PACK, scene graph, materials, layers, cameras, notes) are not needed.
    }
    if (!haveSize || !haveVoxels)
        throw VoxError("no model (SIZE and XYZI chunks) in the file");
}

// The inverse of Reader::Int: 300 is written as 2C 01 00 00.
void PutInt(std::string& out, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((u >> shift) & 0xff));
}

// The id must have at least four characters, of which four are written. Content and children must
// be complete, since their lengths go out ahead of them.
void PutChunk(std::string& out, const char* id, const std::string& content, const std::string& children = {})
{
    out.append(id, 4);
    PutInt(out, static_cast<std::int32_t>(content.size()));
    PutInt(out, static_cast<std::int32_t>(children.size()));
    out += content;
    out += children;
}

} // namespace

// The result holds either a model or an error text. The model owns its voxels and palette, so the
// bytes may go away afterwards.
VoxResult ParseVox(std::string_view bytes, std::string_view fileName)
{
    try {
        Reader reader(bytes, 0, bytes.size());
        if (reader.Take(4, "header") != "VOX ")
            throw VoxError("not a MagicaVoxel file (no \"VOX \" header)");
        // Read to move past the field; any version number is accepted.
        reader.Int("version");
        const Chunk main = ReadChunkHeader(reader, bytes.size());
        if (main.id != "MAIN")
            throw VoxError("the first chunk is " + main.id + ", not MAIN");
        VoxModel model;
        ReadModelChunks(bytes, main, model);
        return { std::move(model), {} };
    } catch (const VoxError& error) {
        return { std::nullopt, std::string(fileName) + ": " + error.what() };
    }
}

VoxResult LoadVox(const std::string& path)
{
    // Binary mode keeps the platform from translating line-end bytes, which would shift the chunk
    // offsets.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return { std::nullopt, path + ": cannot be read" };
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return ParseVox(bytes.str(), path);
}

std::string WriteVox(const VoxModel& model)
{
    std::string size;
    PutInt(size, model.sizeX);
    PutInt(size, model.sizeY);
    PutInt(size, model.sizeZ);
    std::string voxels;
    // The count comes before the voxels at 4 bytes each, so two voxels make a content of 12 bytes.
    PutInt(voxels, static_cast<std::int32_t>(model.voxels.size()));
    for (const VoxModel::Voxel& v : model.voxels) {
        voxels.push_back(static_cast<char>(v.x));
        voxels.push_back(static_cast<char>(v.y));
        voxels.push_back(static_cast<char>(v.z));
        voxels.push_back(static_cast<char>(v.colorIndex));
    }
    std::string children;
    PutChunk(children, "SIZE", size);
    PutChunk(children, "XYZI", voxels);
    // Without a palette the chunk is left out, and ParseVox then leaves the palette of its model
    // unset.
    if (model.palette) {
        std::string rgba;
        for (const auto& colour : *model.palette) {
            for (std::uint8_t c : colour)
                rgba.push_back(static_cast<char>(c));
        }
        PutChunk(children, "RGBA", rgba);
    }
    std::string out = "VOX ";
    PutInt(out, 150);
    // MAIN has no content of its own; the other chunks are its children, which is where
    // ReadModelChunks looks for them.
    PutChunk(out, "MAIN", {}, children);
    return out;
}
