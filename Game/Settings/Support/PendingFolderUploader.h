#pragma once
// PendingFolderUploader: works through the sub-folders of the pending folder
// after the save data has loaded: one item per sub-folder, handed to the
// file-transfer service one at a time, each folder deleted once its transfer
// completed. While the service is not available the folders stay for the
// next Begin.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class PendingFolderUploader final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PendingFolderUploader, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    // The uploader on the game registry's main prefab instance, cached.
    static PendingFolderUploader* GetInstance();
    // Called by the data manager after its post-load step; when no uploader
    // is there yet, the registry's uploader begins as it starts.
    static void Begin();
    void Start();
    static System::String* PendingFolderPath();
    static System::String* PendingFolderName() { return ZSTR("Pending"); }

    void OnBeforeSerialize();
    void OnAfterDeserialize();
    void OnAvailabilityAnswered(bool available);
    void OnTransferCompleted();

    System::String* label;
    bool enabledA;
    bool enabledB;
    System::DateTime lastDate;
    int64_t lastDateSeconds;
    // The items still to hand over, head first; null until first used.
    System::Collections::Generic::List<System::String*>* queue;

    static zelkor::EngineRef<PendingFolderUploader> instance;
    static bool beginWaiting;
    static void ResetForTests()
    {
        instance = nullptr;
        beginWaiting = false;
    }

private:
    void CollectPending();
    void ProcessNext();
    void DropHead();
    void StartTransfer();
    System::String* Head();

    System::Delegate<void()>* m_CompletionHandler;
    System::Delegate<void(bool)>* m_AvailabilityHandler;
};

} // namespace Quenmoor
