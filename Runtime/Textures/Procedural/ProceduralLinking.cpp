// Linking on the worker: all pending materials' graphs go into one linker
// and come out as one linked data record with one kit handle.
#include "Kits/ProceduralKit/ProceduralKit.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/Textures/Procedural/ProceduralSystem.h"

#include <algorithm>

namespace
{
bool IsConstantInput(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

void FailAll(const std::vector<ProceduralMaterialData*>& copies)
{
    for (ProceduralMaterialData* copy : copies)
        copy->flags |= kProceduralFailed;
}

// The linker reports a renamed UID here, and system.linkingCopy says whose records to update. It
// must therefore be set before any linker call that may rename, and while it is null a report is
// dropped. Kind 0 is looked up among the outputs, any other kind among the inputs.
void OnLinkerUIDChanged(void* user, int kind, uint32_t oldUID, uint32_t newUID)
{
    ProceduralMaterialData* copy = static_cast<ProceduralSystem*>(user)->linkingCopy;
    if (copy == nullptr)
        return;
    if (kind == 0)
    {
        for (ProceduralOutputRecord& output : copy->outputs)
        {
            // Both tests run for every output without an early exit, because one package output
            // can be the colour of one record and the alpha source of several others.
            if (output.PackageUID() == oldUID)
                output.SetLinkedUID(newUID);
            if (output.AlphaPackageUID() == oldUID)
                output.SetAlphaLinkedUID(newUID);
        }
        return;
    }
    for (ProceduralInput& input : copy->inputs)
        if (input.internalIdentifier == oldUID)
        {
            // Only the linked identifier changes. internalIdentifier keeps the package's own UID,
            // from which the next link starts again.
            input.linkedIdentifier = newUID;
            return;
        }
}

// Formats without a case of their own, unknown ones included, are rendered as RGBA8.
int KitFormat(int internalFormat)
{
    switch (internalFormat)
    {
        case 10:
            return ProceduralKit::kFormatBlock8;
        case 12:
            return ProceduralKit::kFormatBlock16;
        case 32:
        case 33:
            return ProceduralKit::kFormatHalfByte;
        case 34:
            return ProceduralKit::kFormatBlock8B;
        default:
            return ProceduralKit::kFormatRGBA8;
    }
}

// Links the copy's package alone to learn its inputs' UIDs. False when the
// linker could not be set up; UIDs stay 0 when only the handle failed.
bool AssignInputUIDs(ProceduralSystem& system, ProceduralMaterialData& copy)
{
    using namespace ProceduralKit;
    // This context gets no UID callback, so linking here leaves the linked UIDs of the copy alone.
    LinkerContext* context = nullptr;
    LinkerHandle* linker = nullptr;
    const std::vector<uint8_t>& assembly = copy.packageData->assembly;
    // Each step runs only if the one before it succeeded. The pointers start as null, so the
    // releases at the end can tell what was created.
    bool ok = LinkerContextCreate(kLinkerVersion, 27, &context) == 0 && LinkerHandleCreate(context, &linker) == 0 &&
              LinkerPushAssembly(linker, assembly.data(), assembly.size()) == 0 &&
              LinkerSelectOutputs(linker, 2, 0) == 0;
    for (const ProceduralOutputRecord& output : copy.outputs)
        ok = ok && LinkerSelectOutputs(linker, 1, output.PackageUID()) == 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
    ok = ok && LinkerLink(linker, &data, &size) == 0;
    if (ok)
    {
        // The data comes from the linker, so the handle is created, queried and released before
        // the linker goes.
        RenderHandle* handle = nullptr;
        if (HandleInit(system.GetKitContext(), data, size, &handle) == 0)
        {
            for (ProceduralInput& input : copy.inputs)
            {
                // internalIndex is still the input's position in the package linked alone.
                // PackProceduralMaterials later replaces it with the position in the combined
                // data.
                InputDesc desc;
                if (HandleGetInputDesc(handle, input.internalIndex, desc) == 0)
                    input.internalIdentifier = desc.uid;
            }
            HandleRelease(handle);
        }
    }
    if (linker != nullptr)
        LinkerHandleRelease(linker);
    if (context != nullptr)
        LinkerContextRelease(context);
    return ok;
}

// Tells the linker how the four channels of each output are composed and in which format, then
// stores the UID it hands back. The linked UIDs must be set beforehand. Returns 0, or the first
// error code, at which the remaining outputs are left as they were.
int ShuffleOutputs(ProceduralKit::LinkerHandle* linker, ProceduralMaterialData& copy)
{
    using ProceduralKit::ChannelSource;
    for (ProceduralOutputRecord& output : copy.outputs)
    {
        const uint32_t u = output.LinkedUID();
        ChannelSource layout[4];
        bool levels = false;
        if (output.lightmapFormat == 3)
        {
            // Red, green and blue all take channel 1 with its levels swapped (0 becomes 1, 1
            // becomes 0); alpha takes channel 0 unchanged.
            for (int c = 0; c < 3; ++c)
                layout[c] = {u, 1, 1, 0};
            layout[3] = {u, 0, 0, 1};
            levels = true;
        }
        else if (output.lightmapFormat == 4)
        {
            // The channels keep their places here and only channel 1 has its levels swapped.
            layout[0] = {u, 0, 0, 1};
            layout[1] = {u, 1, 1, 0};
            layout[2] = {u, 2, 0, 1};
            layout[3] = {u, 3, 0, 1};
            levels = true;
        }
        else
        {
            for (int c = 0; c < 3; ++c)
                layout[c] = {u, c, 0, 1};
            // An output without an alpha source, or whose source has no linked UID, uses its own
            // alpha. A grayscale source is read from channel 0, since its value is there and not
            // in channel 3.
            const uint32_t alpha = output.alphaSource != 0 && output.AlphaLinkedUID() != 0 ? output.AlphaLinkedUID() : u;
            layout[3] = {alpha, output.alphaSourceIsGrayscale ? 0 : 3, 0, 1};
            if (output.alphaSourceIsInverted)
            {
                levels = true;
                layout[3].levelAt0 = 1;
                layout[3].levelAt1 = 0;
            }
        }
        // Starting from u keeps the UID valid even if the call leaves it unwritten.
        uint32_t linked = u;
        if (int code = ProceduralKit::LinkerSetOutputFormat(linker, u, layout, levels, KitFormat(output.internalFormat),
                                                             output.mipmaps, 2, &linked))
            return code;
        output.SetLinkedUID(linked);
        // PackProceduralMaterials selects outputs by this UID once all materials are formatted.
        output.selectUID = linked;
        // An input that alters the alpha source alters this output as well. If input X lists only
        // the alpha source's UID, this output's UID is added to X's set.
        if (output.alphaSource != 0)
            for (ProceduralInput& input : copy.inputs)
                if (input.alteredTexturesUID.count(output.AlphaPackageUID()))
                    input.alteredTexturesUID.insert(output.PackageUID());
    }
    return 0;
}
} // namespace

// Works in stages: push the packages and format the outputs, select the outputs, link or reuse
// saved data, create the kit handle, then match the inputs to it. An error in one material marks
// it as failed and drops only that one; an error in a shared step fails every material still in
// the list. The vector itself is not changed, so the caller reads the outcome from the flags of
// the copies.
void PackProceduralMaterials(ProceduralSystem& system, std::vector<ProceduralMaterialData*>& pending)
{
    using namespace ProceduralKit;
    if (pending.empty())
        return;
    LinkerContext* context = nullptr;
    LinkerHandle* linker = nullptr;
    if (LinkerContextCreate(kLinkerVersion, 27, &context) != 0 ||
        LinkerContextSetCallback(context, kCallbackUIDChanged, &OnLinkerUIDChanged, &system) != 0 ||
        LinkerHandleCreate(context, &linker) != 0)
    {
        LogError("Failed to initialize procedural material linker");
        FailAll(pending);
        if (context != nullptr)
            LinkerContextRelease(context);
        return;
    }
    auto releaseLinker = [&]
    {
        LinkerHandleRelease(linker);
        LinkerContextRelease(context);
        linker = nullptr;
        context = nullptr;
        // Cleared so that the system keeps no pointer to a copy beyond this call.
        system.linkingCopy = nullptr;
    };

    std::vector<ProceduralMaterialData*> list;
    for (ProceduralMaterialData* copy : pending)
    {
        // A material with behaviour 3 is left out without being marked as failed.
        if ((copy->flags & kProceduralFailed) || copy->loadingBehavior == 3)
            continue;
        if (copy->packageData == nullptr)
        {
            LogError("Failed to initialize procedural material linker");
            copy->flags |= kProceduralFailed;
            continue;
        }
        // Set before the push and the format calls, whose UID reports must reach this copy.
        system.linkingCopy = copy;
        // The copy may still hold UIDs from an earlier link, and the callback tells only of
        // changes. So outputs, inputs and alpha sources all return to their package UIDs before
        // the push; resetting them after it would wipe what the callback wrote.
        for (ProceduralOutputRecord& output : copy->outputs)
            output.SetLinkedUID(output.PackageUID());
        // The first input stands for all of them, as AssignInputUIDs fills the UIDs in one go.
        if (!copy->inputs.empty() && copy->inputs[0].internalIdentifier == 0 && !AssignInputUIDs(system, *copy))
        {
            LogError("Failed to initialize procedural material linker");
            copy->flags |= kProceduralFailed;
            continue;
        }
        for (ProceduralInput& input : copy->inputs)
            input.linkedIdentifier = input.internalIdentifier;
        for (ProceduralOutputRecord& output : copy->outputs)
            output.SetAlphaLinkedUID(output.AlphaPackageUID());

        // The push marks live on the package, which several copies can share. Graphs A and B of
        // one package need one push, while A, B and A again need two.
        ProceduralPackageData& package = *copy->packageData;
        // A second material of one graph needs an instance of its own.
        if (!package.pushed || package.pushedPrototypes.count(copy->prototypeName))
        {
            if (LinkerPushAssembly(linker, package.assembly.data(), package.assembly.size()) != 0)
            {
                LogError("Failed to pack procedural material (LinkerPushAssembly)");
                copy->flags |= kProceduralFailed;
                continue;
            }
            package.pushed = true;
        }
        package.pushedPrototypes.insert(copy->prototypeName);
        if (int code = ShuffleOutputs(linker, *copy))
        {
            LogError(Format("Failed to pack procedural material (ShuffleOutputs, %d)", code).c_str());
            copy->flags |= kProceduralFailed;
            continue;
        }
        if (copy->flags & kProceduralConstSizeAndSeed)
        {
            for (const ProceduralInput& input : copy->inputs)
            {
                if (IsConstantInput(input.name))
                    continue;
                int32_t values[4];
                for (int c = 0; c < 4; ++c)
                    values[c] = int32_t(input.value.scalar[c]);
                if (LinkerSetConstant(linker, input.linkedIdentifier, values) != 0)
                    break;
            }
        }
        list.push_back(copy);
    }

    // Goes over all pending materials and not just the list, because one that was dropped after
    // its push has marked its package too. A mark left behind would make the next link, with its
    // new linker, skip the push.
    auto resetPackages = [&]
    {
        for (ProceduralMaterialData* copy : pending)
            if (copy->packageData != nullptr)
            {
                copy->packageData->pushed = false;
                copy->packageData->pushedPrototypes.clear();
            }
    };

    if (!list.empty() && LinkerSelectOutputs(linker, 2, 0) != 0)
    {
        LogError("Failed to pack procedural materials (LinkerSelectOutputs)");
        FailAll(list);
        list.clear();
    }
    // Runs backwards so that an erase does not shift the entries still to be visited. The break is
    // needed because after the erase list[i] is no longer the material whose outputs are being
    // walked.
    for (size_t i = list.size(); i-- > 0;)
    {
        for (const ProceduralOutputRecord& output : list[i]->outputs)
            if (int code = LinkerSelectOutputs(linker, 1, output.selectUID))
            {
                LogError(Format("Failed to pack procedural material (LinkerSelectOutputs, %d)", code).c_str());
                list[i]->flags |= kProceduralFailed;
                list.erase(list.begin() + long(i));
                break;
            }
    }
    if (list.empty())
    {
        resetPackages();
        releaseLinker();
        return;
    }

    LinkedProceduralData* linked = new LinkedProceduralData();
    // This function's own reference, given back at the end or on a failure. It keeps the record
    // alive while copies are attached, and lets it go if none could be.
    linked->AddRef();
    ProceduralMaterialData& first = *list.front();
    // Only a clone linked by itself can use the data saved under its prototype name. Data linked
    // from several materials holds all their graphs and would not fit a single one.
    const bool alone = list.size() == 1 && (first.flags & kProceduralClone);
    const std::vector<uint8_t>* shared = alone ? first.packageData->GetLinkedData(first.prototypeName) : nullptr;
    if (shared == nullptr)
    {
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (LinkerLink(linker, &data, &size) != 0)
        {
            LogError("Failed to pack procedural materials (LinkerLink)");
            FailAll(list);
            resetPackages();
            releaseLinker();
            linked->Release();
            return;
        }
        if (alone)
        {
            if (first.packageData->SaveLinkedData(first.prototypeName, data, size))
                shared = first.packageData->GetLinkedData(first.prototypeName);
            else
                LogWarning(Format("Failed to save linked data for material %s", first.prototypeName.c_str()).c_str());
        }
        if (shared == nullptr)
        {
            // A private copy, because the linker that produced the bytes is released before the
            // kit handle is created.
            linked->ownedData.assign(data, data + size);
            linked->data = linked->ownedData.data();
            linked->size = linked->ownedData.size();
        }
    }
    if (shared != nullptr)
    {
        // The record points into the package's saved bytes instead of copying them, so it holds a
        // reference to keep the package alive.
        linked->data = shared->data();
        linked->size = shared->size();
        linked->package = first.packageData;
        linked->package->AddRef();
    }
    resetPackages();
    releaseLinker();

    if (HandleInit(system.GetKitContext(), linked->data, linked->size, &linked->kitHandle) != 0)
    {
        linked->kitHandle = nullptr;
        LogError("Failed to pack procedural materials (HandleInit)");
        FailAll(list);
        linked->Release();
        return;
    }
    for (ProceduralMaterialData* copy : list)
    {
        bool ok = true;
        for (ProceduralInput& input : copy->inputs)
        {
            // In the combined data the inputs of a material can sit at any index, so each is
            // searched by its linked UID. The search ends where the kit has no further
            // description, and -1 then means not found.
            input.internalIndex = uint32_t(-1);
            InputDesc desc;
            for (uint32_t index = 0; HandleGetInputDesc(linked->kitHandle, index, desc) == 0; ++index)
                if (desc.uid == input.linkedIdentifier)
                {
                    input.internalIndex = index;
                    break;
                }
            // A missing input fails the material, except size and seed when they were linked in as
            // constants.
            if (input.internalIndex == uint32_t(-1) &&
                !((copy->flags & kProceduralConstSizeAndSeed) && IsConstantInput(input.name)))
                ok = false;
        }
        if (!ok)
        {
            LogError("Failed to pack procedural materials (InputDesc)");
            copy->flags |= kProceduralFailed;
            continue;
        }
        // One clone in the list is enough to set this on the record they all share.
        if (copy->flags & kProceduralClone)
            linked->dataNotOwned = true;
        // Only copies whose inputs were all matched are attached and counted as users.
        copy->SetLinked(linked);
        linked->AddUser();
        copy->flags |= kProceduralNewlyLinked;
    }
    linked->Release();
}
