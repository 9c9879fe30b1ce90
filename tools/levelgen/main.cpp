// zezod-levelgen: turns a figure drawn as voxel layers into a level file.
//
//   zezod-levelgen SOURCE.txt --out LEVEL.json   check the level as the game loads it, then write it
//   zezod-levelgen SOURCE.txt --check            only print the report
//   zezod-levelgen SOURCE.txt --vox-out F.vox    also write the figure as a MagicaVoxel model
//
// The source format is described in tools/common/levelgen/VoxelFigure.h and
// tools/levelgen/README.md. The report lists the brick count, the footprints per colour and
// the estimated boxes per colour for the level's box type. Exit code 0 on success, 1 when the
// source or the written level is refused.

#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include <CLI/CLI.hpp>

#include "game/common/BoxEstimate.h"
#include "game/common/LevelFile.h"
#include "tools/common/levelgen/BrickPacker.h"
#include "tools/common/levelgen/VoxFile.h"
#include "tools/common/levelgen/VoxelFigure.h"

namespace {

void PrintReport(const LevelFileData& level)
{
    std::vector<BrickFootprint> footprints;
    std::map<int, int> perLayer;
    int free = 0;
    for (const BrickRecord& brick : level.bricks) {
        footprints.push_back({ brick.color, brick.size });
        ++perLayer[brick.position.y];
        if (brick.blockedBy.empty())
            ++free;
    }
    const BoxCountEstimate estimate = GetValidateCompletionBoxCounts(level.boxType, footprints);
    std::cout << level.name << ": " << level.bricks.size() << " bricks in " << perLayer.size() << " layers, " << free
              << " free at the start; box type " << ToString(level.boxType) << ", " << ToString(level.difficulty)
              << "\n";
    std::cout << estimate.report;
    std::cout << "Estimated boxes:";
    for (const auto& [color, boxes] : estimate.boxes)
        std::cout << " " << ToString(color) << "=" << boxes;
    std::cout << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app { "Turns a figure drawn as voxel layers into a Zezod level file." };
    std::string source;
    std::string out;
    bool check = false;
    app.add_option("source", source, "the figure source (.txt)")->required();
    app.add_option("--out", out, "the level file to write (.json)");
    std::string voxOut;
    app.add_flag("--check", check, "only print the report, write no level");
    app.add_option("--vox-out", voxOut, "also write the figure as a MagicaVoxel .vox model");
    CLI11_PARSE(app, argc, argv);
    if (out.empty() && !check && voxOut.empty()) {
        std::cerr << "zezod-levelgen: give --out FILE, --check or --vox-out FILE\n";
        return 2;
    }

    VoxelFigureResult figure = LoadVoxelFigure(source);
    if (!figure) {
        std::cerr << figure.error << "\n";
        return 1;
    }
    if (!voxOut.empty()) {
        std::ofstream vox(voxOut, std::ios::binary);
        vox << WriteVox(ToVoxModel(*figure.figure));
        if (!vox) {
            std::cerr << voxOut << ": cannot be written\n";
            return 1;
        }
        std::cout << "wrote " << voxOut << "\n";
        if (out.empty() && !check)
            return 0;
    }
    LevelFileData level = PackFigure(*figure.figure);
    PrintReport(level);

    // Checked as the game would load it before anything is written: a refused level never
    // replaces a good file.
    LevelFileResult reloaded = ParseLevelFile(WriteLevelFile(level), out.empty() ? source : out);
    if (!reloaded) {
        std::cerr << "the level made from " << source << " is refused: " << reloaded.error << "\n";
        if (!out.empty())
            std::cerr << out << " is left as it was\n";
        return 1;
    }
    if (!out.empty()) {
        std::string error = SaveLevelFile(level, out);
        if (!error.empty()) {
            std::cerr << error << "\n";
            return 1;
        }
        std::cout << "wrote " << out << "\n";
    }
    return 0;
}
