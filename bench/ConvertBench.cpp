// The whole conversion as dxf2qvo runs it: read, find, order, write the job
// file.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "cli/Convert.h"
#include "dxf/DxfReader.h"
#include "geometry/EntityList.h"
#include "job/CrosshairIndex.h"
#include "job/GenericList.h"
#include "job/ImageBlock.h"
#include "job/LayoutType.h"
#include "job/NearestOrder.h"
#include "job/Qvo1Doc.h"

namespace {

// Calls the converter's main function inside this process, so argument handling, log and output
// file are all part of the measured time, and the peak memory reported is that of this process.
void BM_Convert(benchmark::State& state)
{
    const std::string& path =
        ArrayFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), state.range(1) != 0);
    const std::string output = path + ".QVO";
    const std::string log = path + ".log";
    std::FILE* quiet = std::fopen("/dev/null", "w");
    int status = 0;
    for (auto _ : state) {
        // The arguments are rebuilt for each pass as writable strings, because argv needs char
        // pointers that are not const; args must outlive the call, as argv points into it.
        std::string args[] = {"dxf2qvo", "--log", log, path, output};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data()};
        status = Dxf2QvoMain(5, argv, quiet, quiet);
    }
    std::fclose(quiet);
    std::remove(output.c_str());
    std::remove(log.c_str());
    if (status != 0)
        state.SkipWithError("the conversion failed");
    // Throughput is measured against the size of the input drawing, not of the job file written.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * FileSize(path));
    ReportEntities(state, ArrayEntityCount(ArrayDrawing{static_cast<int>(state.range(0)),
                                                        static_cast<int>(state.range(0)), 10.0, false, 1}));
}

// Copies each visited point into the vector passed as userData, so the points outlive the list
// they came from.
int KeepPoint(void* userData, void* element)
{
    static_cast<std::vector<Point>*>(userData)->push_back(*static_cast<const Point*>(element));
    return 0;
}

// The conversion's step from the found crosshairs to the layout: the point
// list in the finder's order put in exposure order, one block each, the path
// reset and counted, and the layout freed again, as the converter does.
void BM_OrderBlocks(benchmark::State& state)
{
    const std::string& path =
        ArrayFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), state.range(1) != 0);
    std::vector<Point> found;
    CQvo1Doc doc;
    {
        // Reading and finding happen once, before the timed loop. The scope ends the entity list
        // here, leaving only the copied points and doc for the measurement.
        EntityList list;
        DxfReader reader(path.c_str());
        while (Entity* e = reader.NextEntity())
            list.Append(e);
        reader.Close();
        GenericList* points = ListCreate(sizeof(Point), nullptr);
        FindCrosshairsIndexed(list, points, doc);
        ListVisit(points, KeepPoint, &found);
        ListDestroy(points);
    }
    // Taken after the search, because doc is handed to the finder above.
    const Point corner(doc.min_x, doc.min_y);
    ImageBlock templateBlock;
    for (auto _ : state) {
        // The list is built again from found in each pass, so every pass starts from the same
        // points in the same order; building and freeing it count in the time.
        GenericList* points = ListCreate(sizeof(Point), nullptr);
        for (const Point& p : found)
            ListAppend(points, &p);
        auto* layout = new LayoutType;
        AppendInNearestOrder(points, corner, templateBlock, *layout);
        ListDestroy(points);
        // Using the result keeps the compiler from dropping the call as unused work.
        benchmark::DoNotOptimize(layout->ResetSequence());
        delete layout;
    }
    // The rate counts crosshairs, not entities: a 100 x 100 array has 30,000 entities but 10,000
    // array positions, so this figure is not comparable with the entities/s of the other
    // benchmark.
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(found.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = PeakMegabytes();
}

}  // namespace

BENCHMARK(BM_Convert)->Apply(ArraySizes);
BENCHMARK(BM_OrderBlocks)->Apply(ArraySizes);
