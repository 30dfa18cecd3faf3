/*
 * Holds the procedural material object with its stored form, and the host through which the
 * procedural system reaches live objects. Setting an input only marks the data; a rebuild then
 * queues a computation, or a link when the textures must first be recreated. The host hands out a
 * copy of the material's data, and ApplyResults merges such a copy back while keeping input values
 * set in the meantime. Objects are named by instance ID and looked up again on each host call,
 * since they may be gone by then. The system is installed separately and can be absent, so its
 * users test for null. The hooks at the end tie it to loading, reloading and cloning.
 */
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Player/ProceduralLoadingWaits.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/ResourcesLoadWait.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Shaders/Assets/MaterialCloneHook.h"
#include "Runtime/Textures/Procedural/ProceduralArchive.h"
#include "Runtime/Textures/Procedural/ProceduralInputs.h"
#include "Runtime/Textures/Procedural/ProceduralSystem.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureReloadHooks.h"

#include <algorithm>
#include <cstring>
#include <memory>

// Stored data knows the class under this name, so it must not follow the name used in code.
template <> const char* PPtr<ProceduralArchive>::GetTypeString()
{
    return "PPtr<SubstanceArchive>";
}

// Stored forms of the input records, under their stored type names.
template <> struct SerializeTraits<ProceduralEnumItem>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = false;
    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <class TransferFunction> static void Transfer(ProceduralEnumItem& item, TransferFunction& transfer)
    {
        transfer.Transfer(item.value, "value");
        transfer.Transfer(item.text, "text");
    }
};

template <> struct SerializeTraits<ProceduralValue>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    static const char* GetTypeString() { return "SubstanceValue"; }
    template <class TransferFunction> static void Transfer(ProceduralValue& value, TransferFunction& transfer)
    {
        static const char* const kNames[4] = {"scalar[0]", "scalar[1]", "scalar[2]", "scalar[3]"};
        // A remap pass deals only with references to objects, so the plain numbers are left out of
        // it.
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
            for (int i = 0; i < 4; ++i)
                transfer.Transfer(value.scalar[i], kNames[i]);
        // The record keeps a bare instance ID while the stored form is an object reference. The
        // temporary carries the ID into the transfer and back out, so that a read or a remap
        // reaches the record.
        PPtr<Texture2D> texture;
        texture.SetInstanceID(value.texture);
        // The temporary lives on the stack, so the type tree pass is given the address of the real
        // field.
        if constexpr (kIsTypeTreeTransfer<TransferFunction>)
            TransferTypeTreeProxy(transfer, texture, "texture", &value.texture, kNoTransferMetaFlags);
        else
            transfer.Transfer(texture, "texture");
        value.texture = texture.GetInstanceID();
    }
};

template <> struct SerializeTraits<ProceduralInput>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    static const char* GetTypeString() { return "SubstanceInput"; }
    template <class TransferFunction> static void Transfer(ProceduralInput& input, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            // The value holds the only object reference of an input, namely its texture.
            transfer.Transfer(input.value, "value");
            return;
        }
        else
        {
            transfer.Transfer(input.name, "name");
            transfer.Transfer(input.label, "label");
            transfer.Transfer(input.group, "group");
            transfer.Transfer(input.visibleIf, "visibleIf");
            transfer.Transfer(input.type, "type");
            transfer.Transfer(input.value, "value");
            transfer.Transfer(input.internalType, "internalType");
            transfer.Transfer(input.internalIndex, "internalIndex");
            transfer.Transfer(input.internalIdentifier, "internalIdentifier");
            transfer.Transfer(input.componentLabels, "componentLabels");
            transfer.Transfer(input.minimum, "minimum");
            transfer.Transfer(input.maximum, "maximum");
            transfer.Transfer(input.step, "step");
            transfer.Transfer(input.flags, "flags");
            // The set is stored as an array. Reading builds the set anew, which sorts the UIDs and
            // drops duplicates; other passes leave it untouched.
            std::vector<uint32_t> altered(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
            if constexpr (kIsTypeTreeTransfer<TransferFunction>)
                TransferTypeTreeProxy(transfer, altered, "alteredTexturesUID", &input.alteredTexturesUID,
                                      kNoTransferMetaFlags);
            else
                transfer.Transfer(altered, "alteredTexturesUID");
            if constexpr (TransferFunction::IsReading())
                input.alteredTexturesUID = std::set<uint32_t>(altered.begin(), altered.end());
            transfer.Transfer(input.enumValues, "enumValues");
        }
    }
};

ProceduralMaterial::ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode) : Material(label, mode) {}

ProceduralMaterial::~ProceduralMaterial() = default;

// One method serves every kind of pass, and the order of its calls is the order of the stored
// fields. Moving, adding or removing one changes the stored layout and calls for a new version
// with a branch for the old one.
template <class TransferFunction> void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        // Up to version 2 a single size was stored: an m_MaximumSize of 512 becomes a width and a
        // height of 512.
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            int32_t maximumSize = m_Width;
            transfer.Transfer(maximumSize, "m_MaximumSize");
            m_Width = maximumSize;
            m_Height = maximumSize;
        }
        else
        {
            transfer.Transfer(m_Width, "m_Width");
            transfer.Transfer(m_Height, "m_Height");
        }
        transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
        transfer.Align();
    }
    transfer.Transfer(m_Textures, "m_Textures");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Data.flags, "m_Flags");
        // The flag belongs to input changes made while running, so a loaded material must not
        // start with it.
        m_Data.flags &= ~uint32_t(kProceduralBypassCache);
        transfer.Transfer(m_Data.loadingBehavior, "m_LoadingBehavior");
    }
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Data.inputs, "m_Inputs");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Data.prototypeName, "m_PrototypeName");
        transfer.Align();
        // Without a stored prototype name the object's own name is used. This relies on the base
        // class transfer above having read that name already.
        if (m_Data.prototypeName.empty())
            m_Data.prototypeName = GetName();
        transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
        // The hash passes through a temporary in both directions: copied in for writing, copied
        // out after reading.
        Hash128 hash;
        std::memcpy(hash.hashData.bytes, m_Data.hash, 16);
        transfer.Transfer(hash, "m_Hash");
        std::memcpy(m_Data.hash, hash.hashData.bytes, 16);
    }
}
ORVEX_IMPLEMENT_TRANSFER(ProceduralMaterial)

void ProceduralMaterial::MainThreadCleanup()
{
    Super::MainThreadCleanup();
    ReleaseHandle();
    // ReleaseHandle drops the package data only if there was a linked record, so a material that
    // was never linked needs this call.
    m_Data.SetPackageData(nullptr);
    ReleaseTextureInputs();
}

void ProceduralMaterial::MarkInputsDirty()
{
    for (ProceduralInput& input : m_Data.inputs)
        input.flags |= kInputDirty;
}

void ProceduralMaterial::SetPackage(ProceduralArchive* package)
{
    m_SubstancePackage.SetInstanceID(package != nullptr ? package->GetInstanceID() : 0);
}

// Fetches the package data again after ReleaseHandle has dropped it. Linking fails a material that
// has none.
void ProceduralMaterial::RefreshPackageData()
{
    ProceduralArchive* package = m_SubstancePackage.Dereference();
    m_Data.SetPackageData(package != nullptr ? package->GetPackageData() : nullptr);
}

// The output records must be filled before alpha sources are resolved, and both must be done
// before the system is asked for a computation, which works from this data.
void ProceduralMaterial::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    m_Data.materialID = GetInstanceID();
    UpdateOutputs();
    // Done in a second pass over the complete list, since the source of an output's alpha may come
    // after it. The first output of the wanted type is taken, and one with a package UID already
    // set is skipped.
    for (ProceduralOutputRecord& output : m_Data.outputs)
    {
        if (output.alphaSource == 0 || output.AlphaPackageUID() != 0)
            continue;
        for (const ProceduralOutputRecord& source : m_Data.outputs)
            if (source.type == output.alphaSource)
            {
                // The source's package UID goes into the upper 32 bits and the linked UID stays in
                // the lower ones: package UID 5 with linked UID 0 gives 0x0000000500000000.
                output.alphaSourceUID = (uint64_t(source.PackageUID()) << 32) | output.AlphaLinkedUID();
                break;
            }
    }
    ProceduralSystem* system = GetProceduralSystem();
    // Behaviour 3 keeps its baked data: asking for a computation would only
    // come back as a link request every frame, which linking skips.
    if (m_Data.loadingBehavior != 0 && m_Data.loadingBehavior != 5 && m_Data.loadingBehavior != 3)
    {
        // Counts the computation requested here; LowerInFlightCount is the way back down.
        m_InFlightCount = 1;
        if (system != nullptr)
            system->QueueComputation(GetInstanceID(), false);
    }
    if (system != nullptr)
        system->RegisterAnimatedMaterial(GetInstanceID(), m_Data.flags);
}

// Rebuilds the package, texture input and output records from the objects they refer to. It gives
// up at the first missing texture and marks the material as failed, so the records after that one
// are not refreshed. A material without textures is left as it is.
void ProceduralMaterial::UpdateOutputs()
{
    if (m_Textures.empty())
        return;
    ProceduralArchive* package = m_SubstancePackage.Dereference();
    if (package == nullptr)
    {
        m_SubstancePackage.SetInstanceID(0);
        // Behaviour 3 shows baked textures and can do without a package; any other behaviour has
        // nothing to compute from.
        if (m_Data.loadingBehavior != 3)
        {
            m_Data.flags |= kProceduralFailed;
            return;
        }
    }
    m_Data.SetPackageData(package != nullptr ? package->GetPackageData() : nullptr);

    size_t imageIndex = 0;
    for (ProceduralInput& input : m_Data.inputs)
    {
        // Image inputs get slots by their order among image inputs alone: for float, image, float,
        // image the slots are 0 and 1. Slots from an earlier call are reused.
        if (input.internalType != 5)
            continue;
        PPtr<Texture2D> reference;
        reference.SetInstanceID(input.value.texture);
        Texture2D* texture = reference.Dereference();
        if (texture == nullptr)
            input.value.texture = 0;
        if (imageIndex >= m_Data.textureInputs.size())
            m_Data.textureInputs.emplace_back();
        m_Data.textureInputs[imageIndex].textureID = texture != nullptr ? texture->GetInstanceID() : 0;
        m_Data.textureInputs[imageIndex].materialID = GetInstanceID();
        ++imageIndex;
    }

    // Resized to match m_Textures, so an output and its texture share one index.
    m_Data.outputs.resize(m_Textures.size());
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i].Dereference();
        if (texture == nullptr)
        {
            m_Textures[i].SetInstanceID(0);
            m_Data.outputs[i] = ProceduralOutputRecord();
            m_Data.flags |= kProceduralFailed;
            return;
        }
        m_Data.outputs[i] = texture->GetOutputRecord();
        // Usage and fill state are asked from the texture itself and replace what its record says;
        // a width of 0 means it has never been filled.
        m_Data.outputs[i].lightmapFormat = texture->GetUsageMode();
        m_Data.outputs[i].everFilled = texture->GetDataWidth() != 0;
        // Only a texture without an owner is taken. A fresh clone still refers to the textures of
        // its source and must not claim them.
        if (texture->GetOwner() == nullptr)
            texture->SetOwner(this);
    }
}

void ProceduralMaterial::RebuildTextures()
{
    ++m_InFlightCount;
    // The first rebuild of a clone ends up here. Recreating queues a link rather than a
    // computation, because the new textures have to be linked first.
    if (m_Data.flags & kProceduralRecreateTextures)
    {
        RecreateTextures();
        return;
    }
    if (IsPlayerSimulating() && m_Data.loadingBehavior == 3)
        return;
    if (ProceduralSystem* system = GetProceduralSystem())
        system->QueueComputation(GetInstanceID(), false);
}

void ProceduralMaterial::RecreateTextures()
{
    // Cleared first, so that the next rebuild asks for a computation and does not clone the
    // textures again.
    m_Data.flags &= ~uint32_t(kProceduralRecreateTextures);
    if (IsPlayerSimulating() && m_Data.loadingBehavior == 3)
        return;
    // From here on the material has textures of its own. One that is missing or cannot be cloned
    // becomes ID 0, which UpdateOutputs below turns into a failure.
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* texture = reference.Dereference();
        ProceduralTexture* clone = texture != nullptr ? texture->CloneFor(this) : nullptr;
        reference.SetInstanceID(clone != nullptr ? clone->GetInstanceID() : 0);
    }
    MarkInputsDirty();
    // Must follow the loop above, so that the records describe the new textures and not the shared
    // ones.
    UpdateOutputs();
    // Loading asks for no computation with behaviours 0 and 5, so this explicit request is kept in
    // a flag until the link is done.
    if (m_Data.loadingBehavior == 0 || m_Data.loadingBehavior == 5)
        m_Data.flags |= kProceduralGenerateAfterLink;
    if (ProceduralSystem* system = GetProceduralSystem())
        system->QueueLink(GetInstanceID());
}

// An ordinary change is only recorded, and the textures follow at the next RebuildTextures. Only a
// change of size or seed that was linked in as a constant acts at once, by dropping the handle and
// queuing a link.
void ProceduralMaterial::SetInputValue(ProceduralInput* input, const float values[4], int texture)
{
    if ((m_Data.flags & kProceduralFailed) || input == nullptr)
        return;
    if (SetProceduralInputValue(m_Data, input, values, texture) != ProceduralInputChange::kChangedRelink)
        return;
    ReleaseHandle();
    // Must come after ReleaseHandle, which clears the package data the link needs.
    RefreshPackageData();
    if (ProceduralSystem* system = GetProceduralSystem())
        system->QueueLink(GetInstanceID());
}

void ProceduralMaterial::SetInputByName(const std::string& name, const float values[4])
{
    // The stored texture is passed back in, so setting an image input by name cannot replace its
    // texture.
    if (ProceduralInput* input = FindProceduralInput(m_Data, name))
        SetInputValue(input, values, input->value.texture);
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (!ProceduralAnimationDue(m_AnimationUpdateRate, m_LastAnimationTime, time))
        return;
    // Takes the current time, not the time the step was due, so missed steps are not made up. At a
    // rate of 100 with the last step at 0, a frame at 0.35 runs one step and the next is due after
    // 0.45.
    m_LastAnimationTime = time;
    const float values[4] = {time, 0, 0, 0};
    // A material without a "$time" input ignores this call but is still rebuilt.
    SetInputByName("$time", values);
    RebuildTextures();
}

void ProceduralMaterial::ReleaseHandle()
{
    if (m_Data.linked != nullptr)
    {
        // The kit handle is read through the linked record, so the system must be told before that
        // record is let go.
        if (ProceduralSystem* system = GetProceduralSystem())
            system->RemoveHandleUser(m_Data.linked->kitHandle, GetInstanceID());
        m_Data.SetLinked(nullptr);
        m_Data.SetPackageData(nullptr);
    }
    // Done even when there was no handle, so that all inputs count as unsent for the next one.
    MarkInputsDirty();
}

void ProceduralMaterial::ReleaseTextureInputs()
{
    for (ProceduralTextureInput& input : m_Data.textureInputs)
    {
        // Swapping with an empty vector gives the memory back, whereas clear() would keep its
        // capacity. The slot and its texture ID stay.
        std::vector<uint8_t>().swap(input.pixels);
        input.width = 0;
        input.height = 0;
    }
}

// Makes a material with its own inputs but no link or handle; it refers to the source's textures
// until its first rebuild. Returns null if the object cannot be created.
ProceduralMaterial* ProceduralMaterial::Clone()
{
    ProceduralMaterial* clone =
        static_cast<ProceduralMaterial*>(Produce(kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    if (clone == nullptr)
        return nullptr;
    clone->Reset();
    // The material's own wake-up only: a clone requests nothing until its
    // first rebuild makes its textures.
    clone->Material::WakeAfterLoad(kAwakeAfterClone);
    clone->m_Data.materialID = clone->GetInstanceID();
    clone->SetName(GetName());
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_Data.prototypeName = m_Data.prototypeName;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_GenerateMipmaps = m_GenerateMipmaps;
    // Shared for now: the recreate flag set below makes the first RebuildTextures replace them.
    clone->m_Textures = m_Textures;
    clone->m_AnimationUpdateRate = m_AnimationUpdateRate;
    clone->m_Data.inputs = m_Data.inputs;
    // The constant flag is not inherited, so size and seed are ordinary inputs of the clone and
    // changing them needs no relink.
    clone->m_Data.flags =
        (m_Data.flags & ~uint32_t(kProceduralConstSizeAndSeed)) | kProceduralClone | kProceduralRecreateTextures;
    clone->m_Data.SetPackageData(m_Data.packageData);
    clone->m_Data.loadingBehavior = m_Data.loadingBehavior;
    std::memcpy(clone->m_Data.hash, m_Data.hash, 16);
    // Comes last, because it reads the textures, inputs, package and behaviour copied above.
    clone->UpdateOutputs();
    return clone;
}

void ProceduralMaterial::ApplyResults(const ProceduralMaterialData& copy)
{
    // Inputs may have been set while the copy was being worked on. Their values are saved before
    // the copy replaces everything and put back by position, so the newer ones win; the other
    // input fields come from the copy.
    std::vector<ProceduralInput> current = m_Data.inputs;
    m_Data = copy;
    for (size_t i = 0; i < current.size() && i < m_Data.inputs.size(); ++i)
        m_Data.inputs[i].value = current[i].value;
    for (ProceduralOutputRecord& output : m_Data.outputs)
    {
        Object* object = FindLiveObject(output.textureID);
        // The texture may have been destroyed since the copy was made, and the class check is what
        // makes the cast below valid.
        if (object == nullptr || object->GetClassIDVirtual() != ProceduralTexture::kClassID)
            continue;
        ProceduralTexture* texture = static_cast<ProceduralTexture*>(object);
        ProceduralOutputRecord& record = texture->GetOutputRecordForWrite();
        // What the texture itself tracks of its device state stays its own.
        const uint32_t stateFlags = record.stateFlags;
        const int32_t uploadState = record.uploadState;
        record = output;
        record.stateFlags = stateFlags;
        record.uploadState = uploadState;
        output.everFilled = texture->GetDataWidth() != 0;
    }
}

// Drops and restores the textures of every procedural material, as the two arguments ask. With
// both set, each material is unloaded and then reapplied before the next one.
void ProceduralMaterial::ReloadAll(bool unload, bool reload)
{
    dynamic_array<int> ids;
    Object::FindObjectIDsOfType(kClassID, ids, true);
    if (ids.empty())
        return;
    ProceduralSystem* system = GetProceduralSystem();
    // No computation may be running on these materials while their textures and flags change.
    if (system != nullptr)
        system->WaitForCompletion();
    for (int id : ids)
    {
        Object* object = FindLiveObject(id);
        if (object == nullptr)
            continue;
        ProceduralMaterial* material = static_cast<ProceduralMaterial*>(object);
        // Decided per material: a single texture in another upload state, found during the unload,
        // cancels the reapply for the whole material.
        bool apply = reload;
        if (unload)
        {
            for (PPtr<ProceduralTexture>& reference : material->m_Textures)
            {
                ProceduralTexture* texture = reference.Dereference();
                if (texture == nullptr)
                    continue;
                const int state = texture->GetOutputRecord().uploadState;
                if (state == kUploadBaked || state == kUploadGenerated)
                {
                    // Only textures with baked or generated contents are unloaded, as those can be
                    // uploaded or computed again.
                    texture->ForgetUploadedData();
                    texture->UnloadFromGfxDevice(false);
                }
                else
                {
                    apply = false;
                }
            }
        }
        // Set even when nothing is reapplied now.
        material->m_Data.flags |= kProceduralReloaded;
        if (!apply)
            continue;
        if (material->m_Data.loadingBehavior != 3)
        {
            // All inputs are marked, so the rebuild does not depend on any value having changed.
            material->MarkInputsDirty();
            material->RebuildTextures();
        }
        else
        {
            // Baked textures have nothing to compute and are uploaded again from the data they
            // hold.
            for (PPtr<ProceduralTexture>& reference : material->m_Textures)
                if (ProceduralTexture* texture = reference.Dereference())
                    texture->UploadToGfxDevice();
        }
    }
    // Finishes the computations queued above, so that they are done when the caller goes on.
    if (system != nullptr)
        system->WaitForCompletion();
}

// --- The object host ---------------------------------------------------------

namespace
{
// Finds a material only if its object exists already, and returns null for an ID that belongs to
// another class.
ProceduralMaterial* LiveMaterial(int id)
{
    Object* object = FindLiveObject(id);
    return object != nullptr && object->GetClassIDVirtual() == ProceduralMaterial::kClassID
               ? static_cast<ProceduralMaterial*>(object)
               : nullptr;
}

// Unlike LiveMaterial this goes through a reference, which may load the object.
ProceduralMaterial* LoadMaterial(int id)
{
    PPtr<ProceduralMaterial> reference;
    reference.SetInstanceID(id);
    return reference.Dereference();
}

ProceduralTexture* LiveTexture(int id)
{
    Object* object = FindLiveObject(id);
    return object != nullptr && object->GetClassIDVirtual() == ProceduralTexture::kClassID
               ? static_cast<ProceduralTexture*>(object)
               : nullptr;
}

// Keeps no state and no pointers. If an object has gone, setters do nothing and getters return a
// neutral answer, so pending work can outlive its material.
class ObjectProceduralHost final : public ProceduralHost
{
public:
    bool MaterialExists(int id, bool load) override { return (load ? LoadMaterial(id) : LiveMaterial(id)) != nullptr; }
    const Object* MaterialContext(int id) override { return LiveMaterial(id); }
    std::string MaterialName(int id) override
    {
        ProceduralMaterial* material = LiveMaterial(id);
        return material != nullptr ? material->GetName() : "INVALID";
    }
    uint32_t MaterialFlags(int id) override
    {
        ProceduralMaterial* material = LiveMaterial(id);
        // A material that has gone reports itself as failed, so a caller that tests the flag needs
        // no separate check for existence.
        return material != nullptr ? material->GetFlags() : uint32_t(kProceduralFailed);
    }
    void SetMaterialFlags(int id, uint32_t flags) override
    {
        if (ProceduralMaterial* material = LiveMaterial(id))
            material->SetFlags(flags);
    }
    int LoadingBehavior(int id) override
    {
        ProceduralMaterial* material = LiveMaterial(id);
        return material != nullptr ? material->GetData().loadingBehavior : 0;
    }
    LinkedProceduralData* MaterialLinked(int id) override
    {
        ProceduralMaterial* material = LiveMaterial(id);
        return material != nullptr ? material->GetData().linked : nullptr;
    }
    void LowerInFlightCount(int id) override
    {
        if (ProceduralMaterial* material = LiveMaterial(id))
            material->LowerInFlightCount();
    }
    void CopyMaterialData(int id, ProceduralMaterialData& copy) override
    {
        ProceduralMaterial* material = LiveMaterial(id);
        if (material == nullptr)
            return;
        copy = material->GetData();
        // Fill and upload state are kept by the texture, and ApplyResults leaves them there, so
        // the material's records may be out of date. The copy gets the current values.
        for (ProceduralOutputRecord& output : copy.outputs)
            if (ProceduralTexture* texture = LiveTexture(output.textureID))
            {
                output.everFilled = texture->GetDataWidth() != 0;
                output.uploadState = texture->GetOutputRecord().uploadState;
            }
    }
    void ApplyResults(int id, const ProceduralMaterialData& copy) override
    {
        if (ProceduralMaterial* material = LiveMaterial(id))
            material->ApplyResults(copy);
    }
    void UpdateAnimation(int id, float time) override
    {
        if (ProceduralMaterial* material = LiveMaterial(id))
            material->UpdateAnimation(time);
    }
    void ReleaseTextureInputs(int id) override
    {
        if (ProceduralMaterial* material = LiveMaterial(id))
            material->ReleaseTextureInputs();
    }
    bool TextureExists(int id) override { return LiveTexture(id) != nullptr; }
    void UploadResult(int id, OutputResult& result) override
    {
        if (ProceduralTexture* texture = LiveTexture(id))
            texture->UploadResult(result);
    }
    // Reads the top mip of a texture into the image as four bytes per pixel. The pixels are usable
    // only with kExtracted; the other results tell why there are none.
    TextureInputStatus ExtractTextureInput(int id, ProceduralTextureInput& image) override
    {
        PPtr<Texture2D> reference;
        reference.SetInstanceID(id);
        Texture2D* texture = reference.Dereference();
        if (texture == nullptr)
            return TextureInputStatus::kMissing;
        // Set before the checks below and never less than 1, so the image has a valid size even
        // when the texture has no data.
        image.width = std::max(texture->GetDataWidth(), 1);
        image.height = std::max(texture->GetDataHeight(), 1);
        SharedTextureData* store = texture->GetSharedTextureData();
        if (store == nullptr || texture->GetDataWidth() == 0 || texture->GetDataHeight() == 0)
            return TextureInputStatus::kNotInMemory;
        // A 256 by 128 texture needs 131072 bytes in rows of 1024. The size is computed in size_t
        // so that large images do not overflow an int.
        image.pixels.assign(size_t(image.width) * size_t(image.height) * 4, 0);
        ImageReference target(image.width, image.height, image.width * 4, kTexFormatRGBA32, image.pixels.data());
        // The format cannot be converted to RGBA here; the buffer keeps its full size.
        if (!texture->ExtractImage(target, 0))
            return TextureInputStatus::kCompressed;
        return TextureInputStatus::kExtracted;
    }
    const Object* TextureContext(int id) override { return FindLiveObject(id); }
    bool IsSimulating() override { return IsPlayerSimulating(); }
    float CurrentTime() override { return float(GetCurTime()); }
};

ObjectProceduralHost s_Host;
// Declared after s_Host and so destroyed before it at exit, which the system needs because it was
// built on that host.
std::unique_ptr<ProceduralSystem> s_Installed;
} // namespace

ProceduralHost& GetProceduralObjectHost()
{
    return s_Host;
}

void InstallProceduralSystem()
{
    // A second call keeps the system already running, along with its queued work.
    if (s_Installed != nullptr)
        return;
    s_Installed = std::make_unique<ProceduralSystem>(s_Host);
    SetProceduralSystem(s_Installed.get());
}

void UninstallProceduralSystem()
{
    if (s_Installed == nullptr)
        return;
    // The order matters: work is finished while the system can still be found, then the global
    // pointer is cleared, and only then is the object destroyed. Destroying it first would leave
    // that pointer dangling.
    s_Installed->WaitForCompletion();
    SetProceduralSystem(nullptr);
    s_Installed.reset();
}

namespace
{
// This and the next three functions look the system up at each call. They can be registered before
// it is installed and do nothing once it is removed.
void CountLoad()
{
    if (ProceduralSystem* system = GetProceduralSystem())
        system->CountRunningLoad();
}

bool SystemIsProcessing()
{
    ProceduralSystem* system = GetProceduralSystem();
    return system != nullptr && system->IsProcessing();
}

// The argument is ignored; the system is told true in either case.
void UpdateWhileLoading(bool)
{
    if (ProceduralSystem* system = GetProceduralSystem())
        system->Update(true);
}

void FinishPendingWork()
{
    if (ProceduralSystem* system = GetProceduralSystem())
        system->WaitForCompletion();
}
} // namespace

void InstallProceduralHooks()
{
    ProceduralLoadingHooks hooks;
    hooks.countLoad = &CountLoad;
    hooks.isProcessing = &SystemIsProcessing;
    hooks.update = &UpdateWhileLoading;
    hooks.finish = &FinishPendingWork;
    SetProceduralLoadingHooks(hooks);
    // Waiting for resources to load uses the same function as the end of the loading hooks.
    SetResourcesLoadWait(&FinishPendingWork);
    SetProceduralMaterialsReload(&ProceduralMaterial::ReloadAll);
    // Both class names must share one ID, as the clone hook has a single function for them.
    static_assert(kClassIDProceduralMaterialInstance == kClassIDProceduralMaterial);
    // The cast is unchecked, so the hook may be called only with a material that really is
    // procedural.
    SetProceduralMaterialClone([](Material& source) -> Material*
                               { return static_cast<ProceduralMaterial&>(source).Clone(); });
}

// Registers the three classes and the hooks but creates no system; InstallProceduralSystem does
// that.
void RegisterProceduralClasses()
{
    RegisterClassInitCallbacks(ProceduralArchive::kClassID, &ProceduralArchive::RegisterClassWithBases, nullptr,
                               nullptr, nullptr);
    RegisterClassInitCallbacks(ProceduralMaterial::kClassID, &ProceduralMaterial::RegisterClassWithBases, nullptr,
                               nullptr, nullptr);
    RegisterClassInitCallbacks(ProceduralTexture::kClassID, &ProceduralTexture::RegisterClassWithBases, nullptr,
                               nullptr, nullptr);
    InstallProceduralHooks();
}
