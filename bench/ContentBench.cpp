#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "content/CatalogueLoader.h"
#include "platform/files/Files.h"

namespace dg {
namespace {

// The shipped data folder: DINOGUARD_DATA, else data/ under the working directory (the
// benchmarks are run from the repository's root).
std::filesystem::path DataFolder() {
    const char* dir = std::getenv("DINOGUARD_DATA");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path("data");
}

// Start-up cost: every file read, parsed, checked and cross-referenced.
void BM_ContentLoadCatalogues(benchmark::State& state) {
    const std::filesystem::path dir = DataFolder();
    if (!std::filesystem::exists(dir / content_files::kLevels)) {
        state.SkipWithError("no data folder; set DINOGUARD_DATA");
        return;
    }
    for (auto _ : state) {
        Catalogues catalogues = LoadCatalogues(dir);
        benchmark::DoNotOptimize(catalogues);
    }
}
BENCHMARK(BM_ContentLoadCatalogues)->Unit(benchmark::kMillisecond);

// The largest file, parsed from memory: the checked reading without the disk.
void BM_ContentParseScenery(benchmark::State& state) {
    const std::optional<std::string> text = files::ReadFile(DataFolder() / content_files::kScenery);
    if (!text) {
        state.SkipWithError("no data folder; set DINOGUARD_DATA");
        return;
    }
    for (auto _ : state) {
        SceneryRecipeList scenery = ParseScenery(*text, std::string(content_files::kScenery));
        benchmark::DoNotOptimize(scenery);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text->size()));
}
BENCHMARK(BM_ContentParseScenery)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dg
