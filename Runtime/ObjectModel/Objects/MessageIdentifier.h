#pragma once
// Message identifiers: named notifications that a game object delivers to
// those of its components whose class handles them (MessageHandler.h), and
// that script behaviours forward to scripts.
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class Object;

// Parameter types: 0 none, an engine class ID for an object of that class,
// or one of these.
enum MessageParameterType : int
{
    kMessageParamNone = 0,
    kMessageParamInt = 100000,
    kMessageParamBool = 100001,
    kMessageParamFloat = 100002,
    kMessageParamScriptObject = 100003, // the script object carried in the argument, as it is
    kMessageParamCollision = 100004,
    kMessageParamVelocityChange = 100005,
    kMessageParamAnimatorMoveBuiltin = 100006,
    kMessageParamCollision2D = 100007,
    kMessageParamAudioMixerFloat = 100008,
    kMessageParamAudioMixerSwitch = 100009,
};

// Option bits.
enum MessageOptions : int
{
    kMessageToScripts = 1,            // scripts receive it through the forward-all handler
    kMessageNotInRegistry = 2,        // keeps message ID -1
    kMessageNotToDisabledScripts = 4, // the script forwarder skips disabled behaviours
};

struct MessageIdentifier
{
    const char* name;
    const char* parameterClassName; // the script-side parameter type, or null
    int messageID;                  // -1 until IDs are assigned
    int parameterType;
    int options;

    // Constant-initialised, so every identifier exists before any static
    // initialiser runs.
    constexpr MessageIdentifier(const char* messageName, int parameter, int optionBits,
                                const char* parameterClass = nullptr)
        : name(messageName), parameterClassName(parameterClass), messageID(-1), parameterType(parameter),
          options(optionBits)
    {
    }
};

// The argument handed to handlers: its type (a parameter-type code, 0 for
// none), the data (integer, float bits or object pointer) and a script
// object (for kMessageParamScriptObject).
struct MessageData
{
    int type = kMessageParamNone;
    intptr_t data = 0;
    ScriptingObjectPtr scriptObject = nullptr;

    static MessageData None() { return MessageData{}; }
    static MessageData Int(int value) { return MessageData{kMessageParamInt, intptr_t(value), nullptr}; }
    static MessageData Bool(bool value) { return MessageData{kMessageParamBool, intptr_t(value ? 1 : 0), nullptr}; }
    static MessageData Float(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return MessageData{kMessageParamFloat, intptr_t(bits), nullptr};
    }
    // An engine object; type is the class ID the message declares.
    static MessageData ObjectOf(Object* object, int classID)
    {
        return MessageData{classID, reinterpret_cast<intptr_t>(object), nullptr};
    }
    static MessageData ScriptObject(ScriptingObjectPtr object)
    {
        return MessageData{kMessageParamScriptObject, 0, object};
    }

    int GetInt() const { return int(data); }
    bool GetBool() const { return data != 0; }
    float GetFloat() const
    {
        const uint32_t bits = uint32_t(data);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    Object* GetObject() const { return reinterpret_cast<Object*>(data); }
};

// The identifiers of this build, in their order of definition.
size_t GetMessageIdentifierCount();
MessageIdentifier* GetMessageIdentifier(size_t index);

extern MessageIdentifier kOnTriggerEnter;
extern MessageIdentifier kOnTriggerExit;
extern MessageIdentifier kOnTriggerStay;
extern MessageIdentifier kOnCollisionEnter;
extern MessageIdentifier kOnCollisionExit;
extern MessageIdentifier kOnCollisionStay;
extern MessageIdentifier kOnCollisionEnter2D;
extern MessageIdentifier kOnCollisionExit2D;
extern MessageIdentifier kOnCollisionStay2D;
extern MessageIdentifier kOnTriggerEnter2D;
extern MessageIdentifier kOnTriggerExit2D;
extern MessageIdentifier kOnTriggerStay2D;
extern MessageIdentifier kOnJointBreak;
extern MessageIdentifier kOnTransformChanged;
extern MessageIdentifier kOnBeforeTransformParentChanged;
extern MessageIdentifier kOnTransformParentChanged;
extern MessageIdentifier kOnTransformChildrenChanged;
extern MessageIdentifier kOnBecameVisible;
extern MessageIdentifier kOnBecameInvisible;
extern MessageIdentifier kOnConnectedToServer;
extern MessageIdentifier kOnApplicationQuit;
extern MessageIdentifier kOnRectTransformRemoved;
extern MessageIdentifier kOnRectTransformDimensionsChange;
extern MessageIdentifier kOnCanvasGroupChanged;
extern MessageIdentifier kOnCanvasHierarchyChanged;
extern MessageIdentifier kOnParticleCollision;
extern MessageIdentifier kOnDidModifyMeshValidity;
extern MessageIdentifier kOnDidModifyMeshBounds;
extern MessageIdentifier kOnDidModifyMesh;
extern MessageIdentifier kOnLayersChanged;
extern MessageIdentifier kForceRecreateCollider;
extern MessageIdentifier kOnDidModifyAnimatorController;
extern MessageIdentifier kOnDidModifyMotion;
extern MessageIdentifier kOnDidDeleteMotion;
extern MessageIdentifier kOnDidModifyAvatar;
extern MessageIdentifier kOnDidModifyAudioMixer;
extern MessageIdentifier kOnDidModifyMeshDelete;
extern MessageIdentifier kOnDestroyedComponent;
extern MessageIdentifier kOnDidAddComponent;
extern MessageIdentifier kOnDidRemoveComponent;
extern MessageIdentifier kOnWillRenderObject;
extern MessageIdentifier kOnPreCull;
extern MessageIdentifier kOnPostRender;
extern MessageIdentifier kOnPreRender;
extern MessageIdentifier kOnAnimatorMove;
extern MessageIdentifier kOnAnimatorIK;
extern MessageIdentifier kOnControllerColliderHit;
extern MessageIdentifier kOnAnimatorMoveBuiltin;
extern MessageIdentifier kOnServerInitialized;
extern MessageIdentifier kOnPlayerConnected;
extern MessageIdentifier kOnPlayerDisconnected;
extern MessageIdentifier kOnDisconnectedFromServer;
extern MessageIdentifier kOnDisconnectedFromMasterServer;
extern MessageIdentifier kOnFailedToConnect;
extern MessageIdentifier kOnFailedToConnectToMasterServer;
extern MessageIdentifier kOnMasterServerEvent;
extern MessageIdentifier kOnLevelWasLoaded;
extern MessageIdentifier kOnMovieEvent;
extern MessageIdentifier kOnApplicationPause;
extern MessageIdentifier kOnApplicationFocus;
extern MessageIdentifier kOnTerrainChanged;
extern MessageIdentifier kOnDidVelocityChange;
extern MessageIdentifier kOnChangeAudioMixerFloat;
extern MessageIdentifier kOnChangeAudioMixerMute;
extern MessageIdentifier kOnChangeAudioMixerSolo;
extern MessageIdentifier kOnChangeAudioMixerBypassGroupEffects;
extern MessageIdentifier kOnChangeAudioMixerBypassSingleEffect;
extern MessageIdentifier kOnDidDeleteBillboard;
extern MessageIdentifier kOnDidModifyBillboardBounds;
