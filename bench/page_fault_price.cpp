// The price of a page fault on this machine, measured in the same run as
// the benchmarks whose time moves with it: 64 MiB of fresh memory mapped,
// one byte written in each page, and given back. `faults` is the minor
// faults of one iteration; `s_per_fault` the CPU time of one fault, the
// mapping and unmapping included.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <sys/mman.h>
#include <unistd.h>

#include "page_faults.h"

namespace {

void BM_FreshPages(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    long faults = 0;
    for (auto _ : state) {
        const long before = MinorFaultsSoFar();
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) {
            state.SkipWithError("mmap failed");
            break;
        }
        for (size_t at = 0; at < bytes; at += page)
            static_cast<volatile char*>(block)[at] = 1;
        munmap(block, bytes);
        faults += MinorFaultsSoFar() - before;
    }
    if (state.iterations() == 0)
        return;
    state.counters["faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
    state.counters["s_per_fault"] =
        benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FreshPages)->ArgName("MiB")->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace
