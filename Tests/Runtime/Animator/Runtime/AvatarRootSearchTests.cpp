// The avatar root search over small game-object hierarchies.
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Animator/Runtime/AvatarRootSearch.h"
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

using namespace animrt;
using namespace objecttest;

namespace
{
// Gives the finished CRC of a whole path in one go. The tests compare it with the complement of a
// running state, which is how the incremental hashing is checked.
uint32_t Hash(const std::string& text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text.data(), int(text.size())));
}

// A skeleton of the given (parent, path) nodes; node 0 is the root with path "".
class TestSkeleton
{
public:
    // m_Nodes gets its full size up front because the loop writes it by index, while the two hash
    // lists grow by push_back.
    TestSkeleton(std::initializer_list<std::pair<int32_t, std::string>> nodes) : m_Nodes(nodes.size())
    {
        for (const auto& [parent, path] : nodes)
        {
            // m_IDs.size() is the index of the current node only until the push_back on the next
            // line, so this assignment has to come first.
            m_Nodes[m_IDs.size()].m_ParentId = parent;
            m_IDs.push_back(path.empty() ? 0u : Hash(path));
            // The name is what follows the last slash: "Hips/Spine" has it at 4, so the name
            // starts at 5 and is "Spine". A path without a slash is a name by itself and starts at
            // 0.
            const size_t slash = path.rfind('/');
            m_NameIDs.push_back(path.empty() ? 0u : Hash(path.substr(slash == std::string::npos ? 0 : slash + 1)));
        }
        m_Skeleton.m_Count = uint32_t(m_IDs.size());
        // The skeleton points into the vectors, so they must not grow after this and must live as
        // long as the skeleton is used.
        m_Skeleton.m_Node.Set(m_Nodes.data());
        m_Skeleton.m_ID.Set(m_IDs.data());
    }
    const Skeleton& Get() const { return m_Skeleton; }
    const uint32_t* NameIDs() const { return m_NameIDs.data(); }
    uint32_t NameCount() const { return uint32_t(m_NameIDs.size()); }

private:
    std::vector<Node> m_Nodes;
    std::vector<uint32_t> m_IDs;
    std::vector<uint32_t> m_NameIDs;
    Skeleton m_Skeleton;
};

class AvatarRootSearchTest : public ObjectEngineTest
{
protected:
    // Children keep the order in which they are added, and the tie and order tests below depend on
    // that. Without a parent the transform is the top of its own hierarchy.
    static Transform& Add(const char* name, Transform* parent = nullptr)
    {
        Transform& t = TransformOf(*NewGameObject(name));
        if (parent != nullptr)
            t.SetParent(parent);
        return t;
    }
    // Gives a readable text for null, so that a failed search prints "(null)" in the string
    // comparison.
    static const char* NameOf(const Transform* t) { return t != nullptr ? t->GetName() : "(null)"; }
};
} // namespace

TEST_F(AvatarRootSearchTest, PathHashesAreExtendedNameByName)
{
    // The running state is an unfinished CRC, and its complement is the finished hash. Keeping it
    // unfinished is what lets a further name be appended.
    uint32_t state = AppendPathHash(kEmptyPathHashState, "Hips");
    EXPECT_EQ(~state, Hash("Hips"));
    // The "/" between two names is added by AppendPathHash. After the empty state none is added,
    // or the first check would fail.
    state = AppendPathHash(state, "Spine");
    EXPECT_EQ(~state, Hash("Hips/Spine"));
    // A name holding "/" is two components.
    EXPECT_EQ(~AppendPathHash(kEmptyPathHashState, "Hips/Spine"), Hash("Hips/Spine"));
}

TEST_F(AvatarRootSearchTest, TheTransformHoldingTheMostNodesIsTheRoot)
{
    Transform& root = Add("root");
    Transform& armature = Add("Armature", &root);
    Transform& hips = Add("Hips", &armature);
    Add("Spine", &hips);
    const TestSkeleton skeleton({{-1, ""}, {0, "Hips"}, {1, "Hips/Spine"}});

    // The start transform stands for node 0 and is not counted, so Hips and Spine make 2. From
    // root the first path would be "Armature", which is no node, and the count is 0.
    EXPECT_EQ(CountSkeletonMatches(armature, skeleton.Get(), 0, kEmptyPathHashState), 2);
    EXPECT_EQ(CountSkeletonMatches(root, skeleton.Get(), 0, kEmptyPathHashState), 0);
    EXPECT_STREQ(NameOf(FindAvatarRootTransform(skeleton.Get(), skeleton.NameIDs(), skeleton.NameCount(), root, true)),
                 "Armature");
    // By names alone, Armature's child Hips matches as well.
    EXPECT_EQ(CountChildNameMatches(armature, skeleton.NameCount(), skeleton.NameIDs()), 1);
    // Hips also scores 1 through its child Spine, so this is a tie, and Armature wins as the one
    // met first on the way down.
    EXPECT_STREQ(NameOf(FindAvatarRootTransform(skeleton.Get(), skeleton.NameIDs(), skeleton.NameCount(), root, false)),
                 "Armature");
}

TEST_F(AvatarRootSearchTest, EqualCountsKeepTheFirstInDepthFirstOrder)
{
    // root has two rigs, A (deep) and B; A's subtree comes first.
    Transform& root = Add("root");
    // A sits one level deeper than B but is reached first by a depth-first walk. A breadth-first
    // walk would meet B first and fail here.
    Transform& group = Add("Group", &root);
    Transform& a = Add("A", &group);
    Add("Hips", &a);
    Transform& b = Add("B", &root);
    Add("Hips", &b);
    Add("Filler1", &root);
    Add("Filler2", &root);
    Add("Filler3", &root);
    const TestSkeleton skeleton({{-1, ""}, {0, "Hips"}});
    for (bool paths : {true, false})
    {
        const Transform* found =
            FindAvatarRootTransform(skeleton.Get(), skeleton.NameIDs(), skeleton.NameCount(), root, paths);
        // The identity is compared, and the name is printed only to make a failure readable.
        EXPECT_EQ(found, &a) << NameOf(found);
    }
}

TEST_F(AvatarRootSearchTest, ChildrenOutOfSkeletonOrderAndNamesWithSlashes)
{
    Transform& root = Add("root");
    Transform& hips = Add("Hips", &root);
    // Children in the reverse of the skeleton's order, and one transform
    // whose name covers two path components.
    Add("RightLeg", &hips);
    Add("LeftLeg", &hips);
    Add("Spine/Chest", &hips);
    const TestSkeleton skeleton(
        {{-1, ""}, {0, "Hips"}, {1, "Hips/LeftLeg"}, {1, "Hips/RightLeg"}, {1, "Hips/Spine/Chest"}});
    // Hips, the two legs and "Spine/Chest" make 4. The last is a single transform and a single
    // node, although its path has three components.
    EXPECT_EQ(CountSkeletonMatches(root, skeleton.Get(), 0, kEmptyPathHashState), 4);
    // Filled by the search with the running state of the child it finds, so that a caller can go
    // on from there without hashing the path again.
    uint32_t state = 0;
    // The children stand as RightLeg 0, LeftLeg 1 and "Spine/Chest" 2. LeftLeg must be found with
    // 2 as the last argument, although that is not its own position.
    const Transform* found =
        FindChildByPathHash(hips, AppendPathHash(kEmptyPathHashState, "Hips"), Hash("Hips/LeftLeg"), state, 2);
    EXPECT_STREQ(NameOf(found), "LeftLeg");
    EXPECT_EQ(~state, Hash("Hips/LeftLeg"));
}

TEST_F(AvatarRootSearchTest, NoMatchGivesNull)
{
    Transform& alone = Add("Animator");
    const TestSkeleton skeleton({{-1, ""}, {0, "Hips"}, {1, "Hips/Spine"}});
    // A transform without children cannot match anything; the one child added below is there to be
    // compared and rejected.
    EXPECT_EQ(FindAvatarRootTransform(skeleton.Get(), skeleton.NameIDs(), skeleton.NameCount(), alone, true), nullptr);
    Add("Unrelated", &alone);
    for (bool paths : {true, false})
        EXPECT_EQ(FindAvatarRootTransform(skeleton.Get(), skeleton.NameIDs(), skeleton.NameCount(), alone, paths),
                  nullptr);
    // A name table shorter than the skeleton (or none) is read only as far as it goes.
    Transform& rig = Add("Rig");
    Add("Hips", &rig);
    EXPECT_EQ(FindAvatarRootTransform(skeleton.Get(), nullptr, 0, rig, false), nullptr);
    // The first two entries of the table are the root and "Hips", which is enough for Rig. "Spine"
    // lies beyond the given count.
    EXPECT_EQ(FindAvatarRootTransform(skeleton.Get(), skeleton.NameIDs(), 2, rig, false), &rig);
}

TEST_F(AvatarRootSearchTest, ANodeNamingItselfItsParentEndsTheWalk)
{
    Transform& root = Add("root");
    Transform& hips = Add("Hips", &root);
    Add("Hips", &hips);
    // Node 2 names itself as its parent, so no walk that starts at node 0 can reach it.
    const TestSkeleton skeleton({{-1, ""}, {0, "Hips"}, {2, "Hips/Hips"}});
    // Only Hips counts. The inner Hips has the right path for node 2, but node 2 is not a child of
    // node 1.
    EXPECT_EQ(CountSkeletonMatches(root, skeleton.Get(), 0, kEmptyPathHashState), 1);
    // Started at node 2 itself, the child's path "Hips/Hips" is that node's own ID. The walk must
    // end with 0 instead of entering the same node again.
    EXPECT_EQ(CountSkeletonMatches(hips, skeleton.Get(), 2, AppendPathHash(kEmptyPathHashState, "Hips")), 0);
}
