// The avatar root search for a 60-node skeleton under 200 transforms beside
// the direct approach: per candidate, every descendant's whole path built
// as text and hashed from the start, then looked up among the node IDs.
// Both scan the same candidates in the same order with the same early stop.
#include "Benchmarks/Runtime/Animator/Runtime/AnimatorBenchSupport.h"
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Animator/Runtime/AvatarRootSearch.h"
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace animrt;
using namespace animbench;

namespace
{
constexpr uint32_t kSkeletonNodes = 60;
// The total over the whole scene: root, Props, 99 props, the armature, 59 bones, Attachments and
// as many leaves as are needed to reach 200.
constexpr uint32_t kTransforms = 200;

// The scene's node and name IDs and the reference lookup all hash through this one function, so
// equal texts give equal IDs.
uint32_t HashText(const std::string& text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text.data(), int(text.size())));
}

Transform* Add(const std::string& name, Transform* parent)
{
    auto* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    gameObject->Reset();
    gameObject->SetName(name.c_str());
    AddComponentToGameObject(*gameObject, kClassIDTransform);
    gameObject->WakeAfterLoad(kAwakeMadeInCode);
    Transform* transform = gameObject->GetTransform();
    if (parent != nullptr)
        transform->SetParent(parent);
    return transform;
}

// A character: props first (a hundred transforms in short chains), then
// the armature whose 59 bones are the skeleton below its node 0 (chains
// with a branch every fourth bone), then attachments.
struct Scene
{
    Transform* root = nullptr;
    Transform* armature = nullptr;
    // The skeleton is handed raw pointers to the buffers of nodes and ids, so both vectors must
    // reach their final size before that and must not grow afterwards.
    std::vector<Node> nodes;
    std::vector<uint32_t> ids;
    // Runs parallel to ids but hashes the bare name instead of the path. For node 2, ids holds the
    // hash of "Bone1/Bone2" and this holds the hash of "Bone2".
    std::vector<uint32_t> nameIDs;
    Skeleton skeleton;

    Scene()
    {
        uint32_t made = 0;
        root = Add("Character", nullptr);
        ++made;
        Transform* props = Add("Props", root);
        ++made;
        Transform* chain = props;
        // Every fifth prop starts again at Props, which gives chains of five: Prop0 to Prop4,
        // Prop5 to Prop9 and so on, the last one holding four.
        for (int i = 0; i < 99; ++i, ++made)
            chain = Add("Prop" + std::to_string(i), i % 5 == 0 ? props : chain);

        armature = Add("Armature", root);
        ++made;
        nodes.resize(kSkeletonNodes);
        std::vector<Transform*> bones(kSkeletonNodes, armature);
        std::vector<std::string> paths(kSkeletonNodes);
        ids.push_back(0);
        nameIDs.push_back(HashText("Armature"));
        for (uint32_t i = 1; i < kSkeletonNodes; ++i, ++made)
        {
            // The parent index is always below i, so the parent's transform and path are already
            // filled in. Bone3 follows Bone2, and Bone4 hangs from 4 / 2 = 2 as well, which makes
            // the branch.
            const int32_t parent = i == 1 ? 0 : (i % 4 == 0 ? int32_t(i / 2) : int32_t(i - 1));
            const std::string name = "Bone" + std::to_string(i);
            nodes[i].m_ParentId = parent;
            bones[i] = Add(name, bones[size_t(parent)]);
            // Paths are relative to the armature and leave out its name, so Bone1, directly below
            // it, has just its own name as path.
            paths[i] = parent == 0 ? name : paths[size_t(parent)] + "/" + name;
            ids.push_back(HashText(paths[i]));
            nameIDs.push_back(HashText(name));
        }
        Transform* attachments = Add("Attachments", root);
        ++made;
        // made stands at 162 here, so 38 attachments follow.
        for (; made < kTransforms; ++made)
            Add("Attachment" + std::to_string(made), attachments);
        skeleton.m_Count = kSkeletonNodes;
        skeleton.m_Node.Set(nodes.data());
        skeleton.m_ID.Set(ids.data());
    }
};

const char* NameOf(const Transform& t)
{
    return t.GetGameObject().GetName();
}

// Every descendant of t, its path below t written out and hashed whole.
int CountByWholePaths(const Transform& t, const std::string& prefix, const std::vector<uint32_t>& sortedIDs)
{
    int count = 0;
    for (uint32_t c = 0; c < t.GetChildrenCount(); ++c)
    {
        const Transform& child = *t.GetChild(c);
        // A direct child has an empty prefix and gets no leading slash, matching the way the scene
        // built its paths.
        const std::string path = prefix.empty() ? std::string(NameOf(child)) : prefix + "/" + NameOf(child);
        if (std::binary_search(sortedIDs.begin(), sortedIDs.end(), HashText(path)))
            ++count;
        // The recursion descends whether or not the child itself matched, since a deeper path may
        // still be among the IDs.
        count += CountByWholePaths(child, path, sortedIDs);
    }
    return count;
}

// Collects every transform from root downwards, counts the matching descendants of each and
// returns the one with the highest count. A tie keeps the earlier candidate, and null comes back
// when nothing matches.
__attribute__((noinline)) Transform* FindRootByWholePaths(const Skeleton& skeleton, Transform& root)
{
    // Skips the entry of node 0, which is the root being searched for and not a descendant.
    // Sorting is what binary_search relies on.
    std::vector<uint32_t> sortedIDs(skeleton.m_ID.Get() + 1, skeleton.m_ID.Get() + skeleton.m_Count);
    std::sort(sortedIDs.begin(), sortedIDs.end());
    std::vector<Transform*> candidates;
    std::vector<Transform*> pending{&root};
    while (!pending.empty())
    {
        Transform* t = pending.back();
        pending.pop_back();
        candidates.push_back(t);
        // Children are pushed last to first so that the first is popped first, which gives a
        // parent-before-children, depth-first order.
        for (uint32_t c = t->GetChildrenCount(); c > 0; --c)
            pending.push_back(t->GetChild(c - 1));
    }
    Transform* best = nullptr;
    int bestCount = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const int count = CountByWholePaths(*candidates[i], std::string(), sortedIDs);
        if (count > bestCount)
        {
            best = candidates[i];
            bestCount = count;
        }
        // In this order a candidate's descendants all come after it, so a later one can have at
        // most size - i - 2 of them and cannot beat bestCount. With 200 candidates and 59 matches
        // the loop ends at i = 140, where 200 - 140 - 1 = 59.
        if (size_t(bestCount) >= candidates.size() - i - 1)
            break;
    }
    return best;
}

void BM_FindAvatarRootTransform(benchmark::State& state)
{
    BringUpObjectModel();
    {
        // The scene needs the object model running to create its objects, and the braces end its
        // lifetime before the tear-down.
        Scene scene;
        double searchTime = 0, referenceTime = 0;
        for (auto _ : state)
        {
            auto start = std::chrono::steady_clock::now();
            Transform* found = FindAvatarRootTransform(scene.skeleton, scene.nameIDs.data(),
                                                       uint32_t(scene.nameIDs.size()), *scene.root, true);
            benchmark::DoNotOptimize(found);
            const double seconds = Seconds(start);
            searchTime += seconds;
            state.SetIterationTime(seconds);
            start = std::chrono::steady_clock::now();
            Transform* reference = FindRootByWholePaths(scene.skeleton, *scene.root);
            benchmark::DoNotOptimize(reference);
            referenceTime += Seconds(start);
            // Checked outside both timed spans. The ratio means something only if both searches
            // arrive at the same transform.
            if (found != scene.armature || reference != scene.armature)
                state.SkipWithError("the searches did not find the armature");
        }
        state.counters["vs_whole_paths"] = referenceTime > 0 ? searchTime / referenceTime : 0;
        state.counters["reference_us"] = referenceTime / double(state.iterations()) * 1e6;
    }
    TearDownObjectModel();
}
BENCHMARK(BM_FindAvatarRootTransform)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
