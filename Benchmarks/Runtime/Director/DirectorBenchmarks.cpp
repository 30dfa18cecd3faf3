// The PrepareFrame walk of a 1,000-node tree (the hash included), beside a
// plain recursive walk over std::vector children doing the same per-node
// work.
#include "Runtime/Director/Director.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kNodes = 1000;
constexpr int kFanOut = 4;

struct CountingPlayable : Playable
{
    int prepared = 0;
    void PrepareFrame(const DirectorFrameData&) override { ++prepared; }
};

// The node's own work is a virtual call here too.
struct PlainNode
{
    virtual ~PlainNode() = default;
    virtual void Prepare() { ++prepared; }
    int prepared = 0;
    std::vector<std::pair<float, PlainNode*>> children;
};

void PlainWalk(PlainNode* node, float weight)
{
    if (weight > 0.0f)
        node->Prepare();
    for (const auto& [w, child] : node->children)
        PlainWalk(child, weight * w);
}

void PrepareFrameTree(benchmark::State& state)
{
    std::vector<std::unique_ptr<CountingPlayable>> nodes;
    for (int i = 0; i < kNodes; ++i)
    {
        nodes.push_back(std::make_unique<CountingPlayable>());
        if (i > 0)
            Playable::Connect(nodes[size_t(i)].get(), nodes[size_t((i - 1) / kFanOut)].get(), 0, -1);
    }
    DirectorFrameData frame;
    for (auto _ : state)
        benchmark::DoNotOptimize(PrepareFrameWalk(frame, nodes[0].get(), nullptr));
}

void PlainRecursiveTree(benchmark::State& state)
{
    // Allocated one by one, as playables are.
    std::vector<std::unique_ptr<PlainNode>> nodes;
    for (int i = 0; i < kNodes; ++i)
    {
        nodes.push_back(std::make_unique<PlainNode>());
        if (i > 0)
            nodes[size_t((i - 1) / kFanOut)]->children.emplace_back(1.0f, nodes[size_t(i)].get());
    }
    for (auto _ : state)
    {
        PlainWalk(nodes[0].get(), 1.0f);
        benchmark::DoNotOptimize(nodes[0]->prepared);
    }
}
} // namespace

BENCHMARK(PrepareFrameTree);
BENCHMARK(PlainRecursiveTree);
